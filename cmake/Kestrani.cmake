# Shared build helpers.

# Warnings on for every target of ours; kept at zero.
function(kestrani_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
endfunction()

# Adds each immediate subfolder of ROOT matching GLOB that has a CMakeLists.txt,
# once (a folder already added by an earlier call is skipped).
macro(kestrani_add_folders root glob)
  file(GLOB _kestrani_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${root}/${glob})
  list(SORT _kestrani_dirs)
  foreach(_dir IN LISTS _kestrani_dirs)
    get_property(_done GLOBAL PROPERTY "kestrani_added_${_dir}")
    get_filename_component(_leaf ${_dir} NAME)
    # KESTRANI_ONLY (a list of folder names) limits a build to some areas while others are mid-edit.
    if(DEFINED KESTRANI_ONLY AND NOT _leaf IN_LIST KESTRANI_ONLY)
      set(_done TRUE)
    endif()
    # KESTRANI_SKIP (a list of folder paths such as tests/platform/ui) leaves those out.
    if(DEFINED KESTRANI_SKIP AND _dir IN_LIST KESTRANI_SKIP)
      set(_done TRUE)
    endif()
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${_dir} AND EXISTS ${CMAKE_SOURCE_DIR}/${_dir}/CMakeLists.txt AND NOT _done)
      set_property(GLOBAL PROPERTY "kestrani_added_${_dir}" TRUE)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()

# kestrani_library(name SOURCES... DEPS ...): one static library per folder.
function(kestrani_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  kestrani_warnings(${name})
endfunction()

# kestrani_test(name SOURCES... DEPS ... [TIMEOUT seconds]): a GoogleTest program registered with
# CTest; each test may run TIMEOUT seconds (120 unless given).
function(kestrani_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  kestrani_warnings(${name})
  kestrani_sanitized_executable(${name})
  # Names without the parameter bytes: each table names its cases.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES TIMEOUT ${ARG_TIMEOUT})
endfunction()

# KESTRANI_SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer for every target (scripts/test
# --sanitize builds this into its own folder). Any undefined behaviour stops the program.
option(KESTRANI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KESTRANI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# LLVM's linker where the machine has it: each test program links most of the app, and lld
# links one in a sixth of the time the default linker takes.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KESTRANI_HAVE_LLD)
if(KESTRANI_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Every executable of a sanitized build keeps its libraries loaded (cmake/sanitize/KeepLibrariesLoaded.c).
function(kestrani_sanitized_executable target)
  if(KESTRANI_SANITIZE OR KESTRANI_FUZZ)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/sanitize/KeepLibrariesLoaded.c)
    target_link_options(${target} PRIVATE LINKER:--export-dynamic-symbol=dlclose)
  endif()
endfunction()

# The build tree mirrors the installed layout, so programs in build/bin, build/tests and
# build/bench find their data the same way an installed one does (platform/engine/InstallPaths.h).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/kestrani ${KESTRANI_BUILD_CONTENT_DIR}/server)
file(CREATE_LINK ${KESTRANI_CONTENT_DIR} ${CMAKE_BINARY_DIR}/share/kestrani/content SYMBOLIC)
file(CREATE_LINK ${KESTRANI_BUILD_CONTENT_DIR}/server ${CMAKE_BINARY_DIR}/share/kestrani/packs SYMBOLIC)

# ccache hits across clones: paths under the source folder are hashed relative to it, and the
# debug information names them relative too (a debugger finds the sources from the checkout).
# A file compiled with a precompiled header is cached only with the two sloppinesses below
# (the header's macros and __TIME__ are not checked one by one).
if(CCACHE_PROGRAM)
  set(_kestrani_ccache ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
                       CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${_kestrani_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_kestrani_ccache})
  add_compile_options(-fdebug-prefix-map=${CMAKE_SOURCE_DIR}=.)
endif()

# KESTRANI_FUZZ (clang only; scripts/fuzz builds it into build-fuzz): coverage for libFuzzer on
# every target, with AddressSanitizer and UndefinedBehaviorSanitizer; tests/fuzz adds the
# fuzz programs.
option(KESTRANI_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(KESTRANI_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTRANI_FUZZ needs clang: configure with CC=clang-14 CXX=clang++-14")
  endif()
  # Without the function-type check: clang 14 cannot assemble it in some coroutines once
  # coverage is on ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The glm settings the engine's headers are written for, the same in every file (each
# precompiled header below is built with them, and glm's types must read alike everywhere).
add_compile_definitions(GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)

# KESTRANI_PCH: the outside headers every file pulls in (the standard library, glm,
# nlohmann-json; GoogleTest for tests) parsed once a build rather than once a file, which was
# most of a cold build. Two precompiled headers, built by the targets below and reused by every
# C++ target of ours (kestrani_precompile_headers, called once all folders are added). Only
# outside headers go in, so a file still has to include what it uses of our own.
# Off by default with clang: its precompiled header names the build folder, so ccache would
# no longer hit across clones (it builds and runs with KESTRANI_PCH=ON all the same).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  option(KESTRANI_PCH "Precompile the outside headers shared by every target" OFF)
else()
  option(KESTRANI_PCH "Precompile the outside headers shared by every target" ON)
endif()
set(KESTRANI_PCH_HEADERS
    <algorithm> <array> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
    <fstream> <functional> <map> <memory> <optional> <set> <sstream> <string> <string_view>
    <typeindex> <unordered_map> <utility> <variant> <vector>
    <glm/glm.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/quaternion.hpp> <nlohmann/json.hpp>)

# Makes `target` precompile `headers` for its C++ files ($<ANGLE-R> keeps each <header> whole).
# A C file (cmake/sanitize) gets a header of the C library alone: a target reusing another's
# precompiled header needs one for each of its languages.
function(_kestrani_precompile target headers)
  string(REPLACE ">" "$<ANGLE-R>" headers "${headers}")
  target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${headers}>"
                            "$<$<COMPILE_LANGUAGE:C>:<stddef.h$<ANGLE-R>>")
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # No time stamps of the headers in it, so that one restored by ccache is accepted beside
    # headers installed at another time.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

function(_kestrani_pch_target name headers)
  foreach(suffix cpp c)
    # Written only when it changes; ISO C wants a declaration in a file.
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/pch/${name}.${suffix}
         CONTENT "/* Builds the precompiled headers. */\ntypedef int ${name}_unused;\n")
  endforeach()
  add_library(${name} STATIC ${CMAKE_BINARY_DIR}/pch/${name}.cpp ${CMAKE_BINARY_DIR}/pch/${name}.c)
  target_link_libraries(${name} PRIVATE ${ARGN})
  _kestrani_precompile(${name} "${headers}")
  kestrani_warnings(${name})
endfunction()

# Every target of ours below `dir`, its subfolders' too.
function(_kestrani_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kestrani_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Each library and program reuses a precompiled header: the tests' one where it links
# GoogleTest, the plain one otherwise.
function(kestrani_precompile_headers)
  if(NOT KESTRANI_PCH)
    return()
  endif()
  _kestrani_targets_below(${CMAKE_SOURCE_DIR} targets)
  _kestrani_pch_target(kestrani_pch "${KESTRANI_PCH_HEADERS}")
  _kestrani_pch_target(kestrani_test_pch "${KESTRANI_PCH_HEADERS};<gtest/gtest.h>" GTest::gtest)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(own ${target} PRECOMPILE_HEADERS)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^kestrani_(test_)?pch$"
       OR own)
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    # A library's flags that the standard headers read (-D_REENTRANT from pkg-config) make
    # the shared header unusable: such a target with files enough gets a header of its own.
    set(reentrant FALSE)
    foreach(lib IN LISTS libs)
      if(TARGET ${lib})
        get_target_property(options ${lib} INTERFACE_COMPILE_OPTIONS)
        if("${options}" MATCHES "_REENTRANT|-pthread")
          set(reentrant TRUE)
        endif()
      endif()
    endforeach()
    if(reentrant)
      get_target_property(sources ${target} SOURCES)
      list(FILTER sources INCLUDE REGEX "\\.cpp$")
      list(LENGTH sources count)
      if(count GREATER 3)
        _kestrani_precompile(${target} "${KESTRANI_PCH_HEADERS}")
      endif()
    elseif("${libs}" MATCHES "GTest::")
      target_precompile_headers(${target} REUSE_FROM kestrani_test_pch)
    else()
      target_precompile_headers(${target} REUSE_FROM kestrani_pch)
    endif()
  endforeach()
endfunction()
