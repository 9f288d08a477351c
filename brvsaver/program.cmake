# The Windows program. brvsaver_core holds everything but the entry, so the test variants link the same
# code with other resources.
set(BRVSAVER_MODE_SOURCES modes_pending.cpp)
add_library(brvsaver_core STATIC ExtractMovie.cpp removal.cpp ResourceBytes.cpp SysErrorText.cpp
            ${BRVSAVER_MODE_SOURCES})
target_link_libraries(brvsaver_core PUBLIC brvsaver_logic kvfiles brvruntime ${BRVSAVER_MODE_LIBS} advapi32
                      user32 gdi32 shell32)

# brvsaver_variant(NAME RC_FILE [SUFFIX .scr] [OUTPUT_DIR dir]): the program with the given resources.
function(brvsaver_variant name rc)
  cmake_parse_arguments(V "" "OUTPUT_DIR" "" ${ARGN})
  brv_program(${name} GUI SUFFIX .scr SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/brvsaver.cpp ${rc}
              $<TARGET_OBJECTS:brvterminate> LIBS brvsaver_core)
  get_filename_component(rc_dir ${rc} DIRECTORY)
  target_include_directories(${name} PRIVATE ${rc_dir})
  if(V_OUTPUT_DIR)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${V_OUTPUT_DIR})
  endif()
endfunction()

brvsaver_variant(brvsaver ${CMAKE_CURRENT_SOURCE_DIR}/res/stub.rc)

# The driver folder comes later in the build order; its target is linked by name.
if(BRV_TESTS AND EXISTS ${PROJECT_SOURCE_DIR}/tools/driver/CMakeLists.txt
   AND (NOT brv_only OR "tools/driver" IN_LIST brv_only))
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/variants.cmake)
  brvsaver_test_variant(t_stub)
  brvsaver_test_variant(t_movie12_samename SET SWFDATA=movie12.swf)
  brvsaver_test_variant(t_no_mainname OMIT SWFMAINNAME)
  brvsaver_test_variant(t_short_mainname SET SWFMAINNAME=name-short.bin)
  brvsaver_test_variant(t_no_swfdata OMIT SWFDATA SET SWFMAINNAME=name-nodata.bin)

  add_library(brvsaver_e2e STATIC tests/E2e.cpp)
  target_link_libraries(brvsaver_e2e PUBLIC brvdriver gtest advapi32)
  target_include_directories(brvsaver_e2e PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_definitions(brvsaver_e2e PRIVATE BRVSAVER_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}")

  brv_gtest(brvsaver_startup_e2e_test SOURCES tests/startup_e2e_test.cpp tests/removal_e2e_test.cpp
            LIBS brvsaver_e2e TIMEOUT 300)
  add_dependencies(brvsaver_startup_e2e_test brvsaver_test_variants)
endif()
