# What keeps a fresh build and a one-file rebuild short. Measured with
# scripts/build-profile; docs/build.md has the figures.

# A shared library that changes does not relink the programs using it: they
# find its symbols when they start, so a change inside libzembrota rebuilds one
# object and one library, not the ~40 test and benchmark programs.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

# LLVM's linker with clang when it is installed (scripts/setup installs it):
# a test program links in 0.3 s instead of GNU ld's 1.2 s, and a fresh build
# links about sixty times.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(ZEMBROTA_LLD NAMES ld.lld-16 ld.lld)
  if(ZEMBROTA_LLD)
    add_link_options(--ld-path=${ZEMBROTA_LLD})
  endif()
endif()

option(ZEMBROTA_PCH "Precompiled headers (off: a compiler cache shared by several checkouts hits more)" ON)

# Standard and third-party headers that most of our sources include, parsed
# once per target instead of once per source. Only headers that never change
# while we work: a project header here would rebuild every source when edited.
set(ZEMBROTA_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdlib> <exception> <filesystem>
  <functional> <map> <memory> <mutex> <optional> <set> <stdexcept> <string> <string_view>
  <tuple> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <fmt/format.h> <nlohmann/json.hpp>)

# Test sources: the headers above plus GoogleTest and GoogleMock, compiled
# once into the program `test_pch` and reused by every test program
# (they all have the same flags). Test code is compiled without optimisation:
# it runs a few times per build, while the optimiser's inlining of
# GoogleTest's and the JSON library's templates was most of a test file's
# compile time (answer_forms_test.cpp: 26.9 s of CPU at -O2, 20.4 s at -O1,
# 16.2 s at -O0, with the precompiled header). The code under test keeps the
# build type's optimisation.
set(ZEMBROTA_TEST_OPTIMISATION -O0)
# Test programs compile their sources a batch at a time: one compiler run
# parses the project headers and instantiates GoogleTest's and the JSON
# library's templates once for the batch. Measured on test_sro under the same
# load: 14 sources alone 147 s of CPU, in batches about 40% of that.
# A batch holds up to ZEMBROTA_TEST_UNITY_BYTES of source, in name order, not
# a fixed count: most of a batch's time is the instantiations every test file
# needs (two batches of six test_endpoints sources: 24.5 s + 27.5 s of CPU
# alone, 35 s as one), so small files share a batch with many others, while a
# batch of large ones stays as quick to rebuild as the largest of six was
# (about 100 kB).
option(ZEMBROTA_TEST_UNITY "Compile each test program's sources in batches" ON)
set(ZEMBROTA_TEST_UNITY_BYTES 80000)
function(zembrota_test_pch_target)
  if(NOT ZEMBROTA_PCH)
    return()
  endif()
  # A program, not an object library: the test programs reusing its header
  # are compiled as position-independent executables, and a precompiled
  # header only serves sources compiled with the same code model.
  add_executable(test_pch ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_link_libraries(test_pch PRIVATE test_support zembrota_all GTest::gtest GTest::gmock third_party_direct)
  target_compile_options(test_pch PRIVATE ${ZEMBROTA_TEST_OPTIMISATION})
  zembrota_strict(test_pch)
  target_precompile_headers(test_pch PRIVATE ${ZEMBROTA_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

function(zembrota_test_speed target)
  target_compile_options(${target} PRIVATE ${ZEMBROTA_TEST_OPTIMISATION})
  if(ZEMBROTA_PCH)
    target_precompile_headers(${target} REUSE_FROM test_pch)
  endif()
endfunction()

# Groups a test program's sources into batches (see ZEMBROTA_TEST_UNITY_BYTES).
# Called once the program has all its sources. Sources marked
# SKIP_UNITY_BUILD_INCLUSION compile alone. A source that several programs
# share (a fixture) keeps the batch number the last of them gave it.
function(zembrota_test_batches target)
  if(NOT ZEMBROTA_TEST_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  list(SORT sources)
  set(batch 0)
  set(bytes 0)
  set(count 0)
  foreach(source IN LISTS sources)
    get_source_file_property(alone "${source}" SKIP_UNITY_BUILD_INCLUSION)
    if(alone OR NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    file(SIZE "${source}" size)
    math(EXPR after "${bytes} + ${size}")
    if(count GREATER 0 AND after GREATER ZEMBROTA_TEST_UNITY_BYTES)
      math(EXPR batch "${batch} + 1")
      set(after ${size})
      set(count 0)
    endif()
    set(bytes ${after})
    math(EXPR count "${count} + 1")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "batch_${batch}")
  endforeach()
endfunction()

function(zembrota_library_pch target)
  if(ZEMBROTA_PCH)
    target_precompile_headers(${target} PRIVATE ${ZEMBROTA_PCH_HEADERS})
  endif()
endfunction()

# The libraries' sources compiled a batch at a time, for the same reason as
# the tests': the project's headers and the JSON and standard libraries'
# templates are instantiated and optimised once per batch instead of once per
# source (two measured batches of six: 9.7 s of CPU against 19.7 s alone, 7.2 s
# against 26.2 s). A batch holds up to six sources of one folder, in name
# order, so that a file compiled alone or a new file regroups only its folder.
# `alone`: sources whose file-local names clash with a neighbour's.
option(ZEMBROTA_LIBRARY_UNITY "Compile the libraries' sources in batches" ON)
set(ZEMBROTA_LIBRARY_UNITY_BATCH 6)
function(zembrota_library_unity target sources alone)
  if(NOT ZEMBROTA_LIBRARY_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # Every source is a main file of its own when compiled alone; in a batch
  # GCC would flag a type with members of file-local types as if a header
  # declared it.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  foreach(source IN LISTS sources)
    if(source IN_LIST alone)
      continue()
    endif()
    get_filename_component(folder "${source}" DIRECTORY)
    file(RELATIVE_PATH folder "${PROJECT_SOURCE_DIR}/src" "${folder}")
    string(MAKE_C_IDENTIFIER "${folder}" key)
    if(NOT DEFINED count_${key})
      set(count_${key} 0)
    endif()
    math(EXPR batch "${count_${key}} / ${ZEMBROTA_LIBRARY_UNITY_BATCH}")
    math(EXPR count_${key} "${count_${key}} + 1")
    set_source_files_properties("${source}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${key}_${batch}")
  endforeach()
endfunction()
