# Helpers shared by the per-folder CMakeLists files.

# vorn_precompile_std(<target>)
# Nine tenths of a source file's preprocessed lines are the standard headers, parsed anew for every
# file. They are precompiled once, by the first library that asks (the platform's, whose compile flags
# every later library inherits), and the others reuse that: a precompiled header of these is some
# seventy megabytes and ten seconds of compiling, too dear to make once per library.
option(ZG_PCH "Precompile the standard headers of the libraries" ON)
function(vorn_precompile_std target)
  if(NOT ZG_PCH)
    return()
  endif()
  get_property(owner GLOBAL PROPERTY VORN_PCH_OWNER)
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
    return()
  endif()
  set(headers algorithm array atomic cmath cstdint cstdio cstdlib cstring deque functional list map memory
      mutex set string string_view thread unordered_map utility vector)
  list(TRANSFORM headers REPLACE "(.+)" "$<$<COMPILE_LANGUAGE:CXX>:<\\1>>")
  target_precompile_headers(${target} PRIVATE ${headers})
  set_property(GLOBAL PROPERTY VORN_PCH_OWNER ${target})
endfunction()

# vorn_one_unit(<target> <option>)
# The target's files are compiled as one translation unit while the option is on. A file that cannot
# share a unit with its neighbours sets SKIP_UNITY_BUILD_INCLUSION in its folder's CMakeLists.
function(vorn_one_unit target option)
  if(${option})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  endif()
endfunction()

# Under the sanitizers most of a file's compile time goes to instrumenting the same inline code of the
# headers it includes, once per file, so a module compiled as one unit costs about half as much. The
# files that include the X11 headers, whose macros take common names, stay out of their unit.
option(ZG_UNITY_LIBS "Compile each engine and platform module and the data-set generator as one translation unit" ON)

# vorn_module(<name> [DEPS targets...])
# Compiles every .cpp/.c below the current folder into an OBJECT library `<name>`.
# The three libraries (vorn_platform, vorn_engine, vorn_game) are made of these modules,
# and a test folder may link just the modules it needs.
function(vorn_module name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    if(NOT EXISTS ${stub})
      file(WRITE ${stub} "// intentionally empty: this module has no sources yet\n")
    endif()
    set(srcs ${stub})
  endif()
  add_library(${name} OBJECT ${srcs})
  vorn_precompile_std(${name})
  vorn_one_unit(${name} ZG_UNITY_LIBS)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads)
  set_property(GLOBAL APPEND PROPERTY VORN_MODULES_${VORN_LIBRARY} ${name})
endfunction()

# Test files are mostly the same large headers (GoogleTest, gmock, the engine's) around a little
# code of their own, so a folder's files are compiled as one translation unit: the headers are
# parsed once per folder instead of once per file.
option(ZG_UNITY_TESTS "Compile each test folder as one translation unit" ON)

# vorn_tests(<name> LIBS targets...)
# One GoogleTest executable from every .cpp in the current folder, run by ctest as one test: its
# cases run in one process, one after the other. Starting a sanitized program costs about half a
# second of processor time (the dynamic loader and the leak scan at exit), which, paid once per case
# for a thousand cases, was a third of the test run on two cores. GoogleTest's own output names
# every case that failed. Tests always run on the headless backend.
function(vorn_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  vorn_one_unit(test_${name} ZG_UNITY_TESTS)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  set(test_environment
      "VORN_BACKEND=headless;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
  add_test(NAME ${name} COMMAND test_${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${test_environment}" TIMEOUT 2400)
  if("game_driver" IN_LIST ARG_LIBS)
    # The whole-game tests are the longest: started first, they do not leave a tail on a clean
    # machine where ctest has no timings of earlier runs to schedule by.
    set_tests_properties(${name} PROPERTIES COST 1000)
  endif()
endfunction()
