# Shared compile settings and small helpers for targets, tests and benchmarks.

add_compile_options(-Wall -Wextra -Werror)

if(PLOVENHART_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(PLOVENHART_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

set(PLOVENHART_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
get_filename_component(PLOVENHART_ROOT ${PLOVENHART_ROOT} ABSOLUTE)
set(PLOVENHART_ASSETS ${PLOVENHART_ROOT}/assets)

include(GoogleTest)

# plovenhart_library(<name> SOURCES ... [LIBS ...]): a static library whose headers are
# included from the repository root ("engine/base/Log.h", "Classes/state/...").
function(plovenhart_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PLOVENHART_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# plovenhart_test(<name> SOURCES ... [LIBS ...]): a GoogleTest executable run by ctest.
function(plovenhart_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PLOVENHART_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE PLOVENHART_ASSETS="${PLOVENHART_ASSETS}"
                                            PLOVENHART_SOURCE_DIR="${PLOVENHART_ROOT}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# plovenhart_bench(<name> SOURCES ... [LIBS ...]): a Google Benchmark executable (built, never run by ctest).
function(plovenhart_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PLOVENHART_ROOT})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE PLOVENHART_ASSETS="${PLOVENHART_ASSETS}")
endfunction()
