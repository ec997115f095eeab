# One place for the options every target shares.
set(DR_DATA_DIR "${CMAKE_SOURCE_DIR}/data" CACHE PATH "Default data directory baked into the executables")

function(dr_setup_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow)
  if(DR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(DR_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# A library of the engine or of a subsystem: sources, public include root at the repo top.
function(dr_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  dr_setup_target(${target})
endfunction()

# Environment of tests that open GL contexts. Mesa's drivers are loaded and unloaded at run time and
# leave allocations LeakSanitizer cannot attribute (their module is gone by the report); leaks are
# still checked in every other test.
set(DR_GL_TEST_ENV "ASAN_OPTIONS=set:detect_leaks=0:abort_on_error=1")

# A GoogleTest executable; each TEST becomes a CTest case. GL: the tests open GL contexts.
function(dr_test target)
  cmake_parse_arguments(ARG "GL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} dr_testhost GTest::gtest GTest::gmock GTest::gtest_main)
  dr_setup_target(${target})
  if(ARG_GL)
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "DR_DATA_DIR=${DR_DATA_DIR}"
                         ENVIRONMENT_MODIFICATION "${DR_GL_TEST_ENV}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "DR_DATA_DIR=${DR_DATA_DIR}")
  endif()
endfunction()

function(dr_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  dr_setup_target(${target})
endfunction()
