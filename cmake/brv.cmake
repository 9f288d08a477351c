# Build settings and helper functions shared by every folder.
#
# BRV_OUT_DIR   where programs and tools land (./run sets out/win64, out/win32 or out/native)
# BRV_SANITIZE  native only: build everything with ASan and UBSan
# BRV_FUZZ      native clang only: also build the libFuzzer targets
# BRV_TESTS     build the test programs (off for the i686 release build if wanted)

set(BRV_OUT_DIR "${CMAKE_BINARY_DIR}/bin" CACHE PATH "Folder for the built programs")
option(BRV_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(BRV_FUZZ "Build libFuzzer targets (clang)" OFF)
option(BRV_TESTS "Build tests" ON)
option(BRV_BENCH "Build benchmarks (native)" ON)

if(WIN32)
  set(BRV_WINDOWS ON)
  # Win2000-era ANSI API surface, but modern enough headers for everything we call.
  add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 WIN32_LEAN_AND_MEAN NOMINMAX)
  add_compile_options(-ffunction-sections -fdata-sections)
  # Nothing beside the programs but Windows' own DLLs.
  add_link_options(-static -Wl,--gc-sections)
else()
  set(BRV_WINDOWS OFF)
endif()

add_compile_options(-Wall -Wextra)
# Pictures must come out the same on every machine: no fused multiply-add contraction, and on i686 SSE2
# arithmetic instead of x87's 80-bit intermediates (matrices, gradients and coverage are computed in floats).
add_compile_options(-ffp-contract=off)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(BRV_SANITIZE AND NOT WIN32)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# ---- GoogleTest, built from Debian's sources for whichever target we build ----
if(BRV_TESTS AND NOT TARGET gtest)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL)
endif()

# ---- Wine test environment for the Windows build ----
if(BRV_WINDOWS AND BRV_TESTS)
  set(BRV_WINE_STATE "${CMAKE_BINARY_DIR}/wine-state")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine-run.in
                 ${CMAKE_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(BRV_WINE_RUN "${CMAKE_BINARY_DIR}/wine-run")
  set(CMAKE_CROSSCOMPILING_EMULATOR "${BRV_WINE_RUN}")
  enable_testing()
  add_test(NAME wine_env_setup
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine-env.sh setup ${BRV_WINE_STATE})
  set_tests_properties(wine_env_setup PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  add_test(NAME wine_env_teardown
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine-env.sh teardown ${BRV_WINE_STATE})
  set_tests_properties(wine_env_teardown PROPERTIES FIXTURES_CLEANUP wine)
  # Scaled screens: an environment of its own whose pixels per inch the tests change between runs
  # (wine-env.sh set-dpi restarts its Wine server), so its tests never run at once.
  set(BRV_TEST_DPIS 96 120 144 192)
  set(BRV_WINE_DPI_STATE "${CMAKE_BINARY_DIR}/wine-state-dpi")
  set(brv_single_state "${BRV_WINE_STATE}")
  set(BRV_WINE_STATE "${BRV_WINE_DPI_STATE}")  # what wine-run.in reads
  configure_file(${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine-run.in ${CMAKE_BINARY_DIR}/wine-run-dpi @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(BRV_WINE_STATE "${brv_single_state}")
  add_test(NAME wine_dpi_setup
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine-env.sh setup ${BRV_WINE_DPI_STATE})
  set_tests_properties(wine_dpi_setup PROPERTIES FIXTURES_SETUP wine_dpi TIMEOUT 300)
  add_test(NAME wine_dpi_teardown
           COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tests/harness/wine-env.sh teardown ${BRV_WINE_DPI_STATE})
  set_tests_properties(wine_dpi_teardown PROPERTIES FIXTURES_CLEANUP wine_dpi)
elseif(BRV_TESTS)
  enable_testing()
endif()

# brv_program(NAME [GUI] [SUFFIX .scr] SOURCES ... LIBS ...)
# A shipped program: fully static, GUI subsystem when asked, stripped, placed in BRV_OUT_DIR.
function(brv_program name)
  cmake_parse_arguments(P "GUI" "SUFFIX" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BRV_OUT_DIR})
  if(P_SUFFIX)
    set_target_properties(${name} PROPERTIES SUFFIX ${P_SUFFIX})
  endif()
  if(BRV_WINDOWS)
    if(P_GUI)
      target_link_options(${name} PRIVATE -mwindows)
    endif()
    if(CMAKE_BUILD_TYPE MATCHES "Release|MinSizeRel")
      target_link_options(${name} PRIVATE -s)
    endif()
  endif()
endfunction()

# brv_gtest(NAME SOURCES ... LIBS ... [WINE] [LABELS ...] [TIMEOUT s])
# A GoogleTest program registered with ctest. On the Windows build it runs under Wine (the emulator)
# inside the shared Xvfb/Wine fixture; natively it runs directly.
function(brv_gtest name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT BRV_TESTS)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(BRV_WINDOWS)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_display)
  endif()
endfunction()

# brv_dpi_test(NAME TARGET [TIMEOUT s]): a GoogleTest program run once per pixels per inch of
# BRV_TEST_DPIS in the scaled-screens environment; each run reads its scaling from BRV_TEST_DPI.
function(brv_dpi_test name target)
  cmake_parse_arguments(T "" "TIMEOUT" "" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  string(REPLACE ";" " " dpis "${BRV_TEST_DPIS}")
  add_test(NAME ${name}
           COMMAND ${PROJECT_SOURCE_DIR}/tests/harness/each-dpi.sh ${BRV_WINE_DPI_STATE} ${CMAKE_BINARY_DIR}/wine-run-dpi
                   "${dpis}" $<TARGET_FILE:${target}> --gtest_color=no)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_dpi RESOURCE_LOCK wine_dpi_display
                       TIMEOUT ${T_TIMEOUT})
endfunction()

# brv_wine_test(NAME COMMAND ...): any command that needs the Wine fixture (scripts, programs).
function(brv_wine_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "COMMAND" ${ARGN})
  add_test(NAME ${name} COMMAND ${T_COMMAND})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} FIXTURES_REQUIRED wine RESOURCE_LOCK wine_display
                       ENVIRONMENT "BRV_WINE_RUN=${BRV_WINE_RUN};BRV_WINE_STATE=${BRV_WINE_STATE}")
endfunction()

# brv_fuzz_smoke(NAME TARGET fuzzer RUNS n [TIMEOUT s] [OPTIONS ...] [SEEDS dir ...])
# A short fixed fuzz run in ctest: the same seeds, seed number and run count every time. What the
# fuzzer keeps goes to a folder in the build tree that a fixture empties first, so a reused build
# tree does not feed each run more inputs than the last (which slowed the runs past their timeouts).
function(brv_fuzz_smoke name)
  cmake_parse_arguments(F "" "TARGET;RUNS;TIMEOUT" "OPTIONS;SEEDS" ${ARGN})
  if(NOT F_TIMEOUT)
    set(F_TIMEOUT 300)
  endif()
  set(kept ${CMAKE_CURRENT_BINARY_DIR}/${name}_kept)
  add_test(NAME ${name}_empty_folder COMMAND sh -c "rm -rf '${kept}' && mkdir -p '${kept}'")
  set_tests_properties(${name}_empty_folder PROPERTIES FIXTURES_SETUP ${name}_folder)
  add_test(NAME ${name} COMMAND ${F_TARGET} -runs=${F_RUNS} -seed=1 ${F_OPTIONS} ${kept} ${F_SEEDS})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${F_TIMEOUT} FIXTURES_REQUIRED ${name}_folder)
endfunction()
