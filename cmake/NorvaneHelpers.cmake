# norvane_add_test(NAME name SOURCES ... LIBS ... [UNIT] [NEEDS_CLI] [NEEDS_VIEWER] [LABELS ...] [FIXTURES ...]
#                  [INCLUDES dir...] [TIMEOUT s])
# FIXTURES names ctest fixtures the test needs (e.g. SampleCard, made by the sample generator).
# UNIT marks a test of window-free logic: it is built and run again under the sanitizers in CI.
# In a NORVANE_UNIT_ONLY build only UNIT tests are created.
# NEEDS_CLI: the test runs norvane-cli (NORVANE_CLI_PATH, testsupport::runCli), which is built
# first; tools/ is read after tests/, so the program is named here, not tested for.
# NEEDS_VIEWER: the same for norvane-viewer (NORVANE_VIEWER_PATH).
# INCLUDES: more header folders, e.g. the parent folder's helpers for a test under ui/.
# Every test may include the shared helpers of tests/support.
function(norvane_add_test)
  cmake_parse_arguments(T "UNIT;NEEDS_CLI;NEEDS_VIEWER" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES;INCLUDES" ${ARGN})
  if(NORVANE_UNIT_ONLY AND NOT T_UNIT)
    return()
  endif()
  if(T_NEEDS_CLI AND NORVANE_ONLY AND NOT "cli" IN_LIST NORVANE_ONLY)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${T_NAME} PRIVATE ${T_INCLUDES} ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${T_NAME} PRIVATE
    NORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    NORVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(T_NEEDS_CLI)
    add_dependencies(${T_NAME} norvane-cli)
    target_compile_definitions(${T_NAME} PRIVATE NORVANE_CLI_PATH="$<TARGET_FILE:norvane-cli>")
  endif()
  if(T_NEEDS_VIEWER)
    add_dependencies(${T_NAME} norvane-viewer)
    target_compile_definitions(${T_NAME} PRIVATE NORVANE_VIEWER_PATH="$<TARGET_FILE:norvane-viewer>")
  endif()
  set(labels ${T_LABELS})
  if(T_UNIT)
    list(APPEND labels unit)
    set_property(GLOBAL APPEND PROPERTY NORVANE_UNIT_TESTS ${T_NAME})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS "${labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;NORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};NORVANE_BINARY_DIR=${PROJECT_BINARY_DIR}")
  # Map pages in tests take their tiles from a closed local port unless a test serves them; the
  # web engine runs as root in CI, without a GPU.
  set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT "NORVANE_TILES=http://127.0.0.1:9/{z}/{x}/{y}.png"
    "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu")
  # Each test keeps its own cache folder (the programs it starts too): two web engines that
  # share one disk cache report each other's files on stderr, and the user's cache stays theirs.
  set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT "XDG_CACHE_HOME=${PROJECT_BINARY_DIR}/test-cache/${T_NAME}")
  # Only the sound tests may reach the sound server: they record everything its sink plays, and
  # another test playing a recording beside them would be heard in their silence checks.
  if(NOT "sound" IN_LIST labels)
    set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT "PULSE_SERVER=unix:/nonexistent/norvane-no-sound")
  endif()
  if(T_FIXTURES)
    set_tests_properties(${T_NAME} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# A target that builds every UNIT test, so the sanitizer build compiles only what it runs.
function(norvane_finish_unit_target)
  get_property(units GLOBAL PROPERTY NORVANE_UNIT_TESTS)
  add_custom_target(unit_tests)
  if(units)
    add_dependencies(unit_tests ${units})
  endif()
endfunction()

# norvane_add_fuzzer(NAME name SOURCES ... LIBS ... [SECONDS n] [CORPUS dir])
# Only in a NORVANE_FUZZ (clang) build; registers a ctest that fuzzes for SECONDS.
function(norvane_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;SECONDS;CORPUS" "SOURCES;LIBS" ${ARGN})
  if(NOT NORVANE_FUZZ)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 60)
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set(work ${PROJECT_BINARY_DIR}/fuzz-work/${F_NAME})
  file(MAKE_DIRECTORY ${work})
  set_property(GLOBAL APPEND PROPERTY NORVANE_FUZZERS ${F_NAME})
  add_test(NAME ${F_NAME}
    COMMAND ${F_NAME} -max_total_time=${F_SECONDS} -max_len=4096 -print_final_stats=1 ${work} ${F_CORPUS})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# Adds every sub-folder of the current folder that has a CMakeLists.txt. With NORVANE_ONLY set
# (a list of folder names, e.g. "app;player;samplegen"), only those are added: a developer can
# configure the parts they work on while another part is in the middle of a change.
set(NORVANE_ONLY "" CACHE STRING "Build only these sub-folders (empty: all)")
function(norvane_add_subdirs)
  file(GLOB sub_dirs LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(dir ${sub_dirs})
    get_filename_component(name ${dir} NAME)
    if(NORVANE_ONLY AND NOT name IN_LIST NORVANE_ONLY)
      continue()
    endif()
    if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
