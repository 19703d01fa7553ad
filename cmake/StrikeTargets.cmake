# Helpers that give every target of ours the same language level, warnings and include root.

set(STRIKE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 at -O3 reports overlaps, sizes and bounds inside std::string that are not there (its
  # bugs 105329, 105651 and friends); the sanitizer build checks bounds at run time instead.
  list(APPEND STRIKE_WARNINGS -Wno-restrict -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds)
endif()
if(STRIKE_WERROR)
  list(APPEND STRIKE_WARNINGS -Werror)
endif()

function(strike_apply_settings target)
  target_compile_options(${target} PRIVATE ${STRIKE_WARNINGS})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  if(GAME_DEBUG)
    target_compile_definitions(${target} PUBLIC GAME_DEBUG=1)
  endif()
  get_target_property(type ${target} TYPE)
  if(STRIKE_SANITIZE AND type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerOptions.cpp)  # the sanitizers' defaults
  endif()
endfunction()

# Heavy standard and JSON headers (and GoogleTest's for the tests) compiled once per build tree:
# every library reuses the precompiled header of strike_pch_libraries, every test program that of
# strike_pch_tests. All of them compile with the same flags; a definition a target adds of its own
# is one the precompiled headers never look at, which both compilers accept.
option(STRIKE_PCH "Precompile the heavy common headers" ON)
set(STRIKE_PCH_HEADERS <nlohmann/json.hpp> <string> <vector> <memory> <functional> <map>)
# strike_pch_holder(HOLDER HEADERS header... [LINK target...]): the target made once per tree.
function(strike_pch_holder holder)
  cmake_parse_arguments(ARG "" "" "HEADERS;LINK" ${ARGN})
  if(NOT TARGET ${holder})
    set(source ${CMAKE_BINARY_DIR}/stubs/${holder}.cpp)
    file(WRITE ${source} "// holds the precompiled header its users share\n")
    add_library(${holder} STATIC ${source})
    strike_apply_settings(${holder})
    target_precompile_headers(${holder} PRIVATE ${ARG_HEADERS})
    target_link_libraries(${holder} PRIVATE ${ARG_LINK})
  endif()
endfunction()
function(strike_precompile target)
  if(STRIKE_PCH)
    strike_pch_holder(strike_pch_libraries HEADERS ${STRIKE_PCH_HEADERS})
    target_precompile_headers(${target} REUSE_FROM strike_pch_libraries)
  endif()
endfunction()
function(strike_precompile_test target)
  if(STRIKE_PCH)
    strike_pch_holder(strike_pch_tests HEADERS ${STRIKE_PCH_HEADERS} <gtest/gtest.h> LINK GTest::gtest)
    target_precompile_headers(${target} REUSE_FROM strike_pch_tests)
  endif()
endfunction()

# strike_collect_sources(OUT dir...): every .cpp below the folders (relative to the source root).
function(strike_collect_sources out)
  set(sources)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# strike_library(NAME DIRS dir... [TOP_DIRS dir...] [EXCLUDE file...] DEPS target...): a static
# library of every .cpp below the DIRS folders, and of the .cpp files directly in the TOP_DIRS
# folders (not their subfolders), less the EXCLUDE files (relative to the source root).
function(strike_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;TOP_DIRS;EXCLUDE;DEPS" ${ARGN})
  strike_collect_sources(sources ${ARG_DIRS})
  foreach(dir ${ARG_TOP_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(file ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${file})
  endforeach()
  if(NOT sources)
    # A module whose sources have not landed yet still links.
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}_stub.cpp)
    file(WRITE ${stub} "// no sources yet\n")
    list(APPEND sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  strike_apply_settings(${name})
  strike_precompile(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY STRIKE_LIBRARIES ${name})
endfunction()

# strike_test(NAME DIRS dir... DEPS target...): one GoogleTest program of the folders' .cpp files.
function(strike_test name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  strike_collect_sources(sources ${ARG_DIRS})
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  strike_apply_settings(${name})
  strike_precompile_test(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock strike_test_support)
  target_compile_definitions(${name} PRIVATE STRIKE_CONTENT_DIR="${STRIKE_CONTENT_DIR}"
                                             STRIKE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # The test programs set their own environment (tests/support/TestMain.cpp): the discovery
  # script splits a list of variables given here into separate properties.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()

# strike_android_check(NAME SOURCE DEPS...): a source written for Android only compiles to nothing
# elsewhere. Where a JDK's jni.h is found, it is also compiled as for Android (an object library
# that nothing links), so that it keeps compiling.
function(strike_android_check name source)
  if(EMSCRIPTEN OR ANDROID)
    return()
  endif()
  find_path(STRIKE_JNI_INCLUDE_DIR jni.h HINTS ENV JAVA_HOME PATHS /usr/lib/jvm/default-java PATH_SUFFIXES include)
  if(STRIKE_JNI_INCLUDE_DIR)
    add_library(${name} OBJECT ${source})
    strike_apply_settings(${name})
    target_compile_definitions(${name} PRIVATE __ANDROID__)
    target_include_directories(${name} PRIVATE ${STRIKE_JNI_INCLUDE_DIR} ${STRIKE_JNI_INCLUDE_DIR}/linux)
    target_link_libraries(${name} PRIVATE ${ARGN})
  endif()
endfunction()
