# Shared build helpers: warnings, sanitizers, libraries, tests.

# snprintf cutting a text to its field is the intended bounded form here, so
# the truncation warning is off (where the compiler has it). Warnings are
# errors only with NOCT_WERROR, which CI turns on.
include(CheckCXXCompilerFlag)
set(NOCT_WARNINGS -Wall -Wextra -Wno-unused-parameter)
check_cxx_compiler_flag(-Wformat-truncation NOCT_HAS_FORMAT_TRUNCATION)
if(NOCT_HAS_FORMAT_TRUNCATION)
  list(APPEND NOCT_WARNINGS -Wno-format-truncation)
endif()
if(NOCT_WERROR)
  list(APPEND NOCT_WARNINGS -Werror)
endif()

function(noct_flags target)
  target_compile_options(${target} PRIVATE ${NOCT_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(NOCT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  endif()
endfunction()

# noct_library(<name> [DEPS libs...] [SOURCES extra...])
# Every .cpp file of the calling folder (not its sub-folders) is part of the library.
function(noct_library name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs AND NOT A_SOURCES)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${srcs} ${A_SOURCES})
  noct_flags(${name})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# noct_executable(<name> [DEPS libs...])
function(noct_executable name)
  cmake_parse_arguments(A "" "" "DEPS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_executable(${name} ${srcs} ${A_SOURCES})
  noct_flags(${name})
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
endfunction()

# noct_test(<folder> DEPS libs... [PROPERTIES test properties...])
# One GoogleTest executable per tests/<folder>, from every .cpp file there.
# Tests see NOCT_SOURCE_DIR, NOCT_TEST_DIR and NOCT_BINARY_DIR.
function(noct_test folder)
  cmake_parse_arguments(A "" "FILTER" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT srcs)
    return()  # a test folder without its first test yet
  endif()
  set(name test_${folder})
  add_executable(${name} ${srcs})
  noct_flags(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main)
  # A test file is mostly GoogleTest's macros around calls into the libraries,
  # which keep their own optimisation: compiled at -O1 with line tables only it
  # builds in less than half the time of -O2 -g and runs as fast. A Debug
  # build (the sanitizer pass's too) keeps the tests at -O0: optimised, GCC 12
  # finds false "maybe uninitialized" values in std::regex under the sanitizers.
  if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    target_compile_options(${name} PRIVATE -O1 -g1)
  endif()
  # Parsing the project's headers and GoogleTest's, and instantiating the
  # same templates again, is most of a test file's compile time: the files of
  # a test program are compiled several to a unit. A test file's helpers stay
  # in its own anonymous namespace; GCC sees the included files' namespaces
  # as a header's and would warn of each fixture deriving from one.
  if(NOCT_UNITY_TESTS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH UNITY_BUILD_BATCH_SIZE ${NOCT_UNITY_BATCH})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  elseif(NOCT_PCH)
    # Without units, GoogleTest's header is most of a small test file's
    # compile time: each test program parses it once.
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h>)
  endif()
  # GCC 12's string warnings raise false alarms on test code by the length of
  # the build folder's path, as units or with the header precompiled (fixed
  # in GCC 13): off for the test programs only.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread
                                           -Wno-restrict)
  endif()
  target_compile_definitions(${name} PRIVATE
    NOCT_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    NOCT_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    NOCT_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(filter)
  if(A_FILTER)
    set(filter TEST_FILTER ${A_FILTER})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${filter} PROPERTIES LABELS ${folder} ${A_PROPERTIES})
endfunction()

# noct_fuzz(<name> DEPS libs...)
# A fuzz target fuzz/<name>.cpp defining LLVMFuzzerTestOneInput. Normally it is
# linked with a small standalone driver that replays the seeds in
# fuzz/corpus/<name>/ and a bounded number of mutated inputs, and runs as a test.
# With NOCT_LIBFUZZER (clang) it links with libFuzzer for real fuzzing.
function(noct_fuzz name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  if(NOCT_LIBFUZZER)
    add_executable(${target} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    # The replay driver is one object for every target (<filesystem> and
    # <random> make it the longest file to compile of a fuzz target).
    if(NOT TARGET noct_fuzz_driver)
      add_library(noct_fuzz_driver OBJECT ${CMAKE_SOURCE_DIR}/fuzz/driver/standalone.cpp)
      noct_flags(noct_fuzz_driver)
    endif()
    add_executable(${target} ${CMAKE_SOURCE_DIR}/fuzz/${name}.cpp $<TARGET_OBJECTS:noct_fuzz_driver>)
  endif()
  noct_flags(${target})
  target_link_libraries(${target} PRIVATE ${A_DEPS})
  if(NOT NOCT_LIBFUZZER)
    add_test(NAME fuzz.${name} COMMAND ${target} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz)
  endif()
endfunction()
