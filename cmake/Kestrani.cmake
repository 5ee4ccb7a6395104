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

# kestrani_test(name SOURCES... DEPS ...): a GoogleTest program registered with CTest.
function(kestrani_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  kestrani_warnings(${name})
  # Names without the parameter bytes: each table names its cases.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES PROPERTIES TIMEOUT 120)
endfunction()

# KESTRANI_SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer for every target (scripts/test
# --sanitize builds this into its own folder). Any undefined behaviour stops the program.
option(KESTRANI_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KESTRANI_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The build tree mirrors the installed layout, so programs in build/bin, build/tests and
# build/bench find their data the same way an installed one does (platform/engine/InstallPaths.h).
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/kestrani ${KESTRANI_BUILD_CONTENT_DIR}/server)
file(CREATE_LINK ${KESTRANI_CONTENT_DIR} ${CMAKE_BINARY_DIR}/share/kestrani/content SYMBOLIC)
file(CREATE_LINK ${KESTRANI_BUILD_CONTENT_DIR}/server ${CMAKE_BINARY_DIR}/share/kestrani/packs SYMBOLIC)

# ccache hits across clones: paths under the source folder are hashed relative to it, and the
# debug information names them relative too (a debugger finds the sources from the checkout).
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} ${CCACHE_PROGRAM})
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
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
