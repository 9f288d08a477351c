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
