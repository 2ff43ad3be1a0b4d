# Precompiled headers. Nearly every translation unit reaches nlohmann/json through the type
# registry, and every test reaches gtest and gmock: parsing them again in each file was about a
# fifth of a clean build. Two host targets precompile them once per build folder; every library, test and
# benchmark then reuses the host's header (REUSE_FROM), which works because all of them are built
# with the same flags within one preset.
#
# Only third-party headers go in (cmake/pch/): they change with the distribution, not with our
# edits, and a change to one of our own headers never rebuilds the precompiled one.
#
# GCC only by default: clang refuses a precompiled header when any language option differs (the
# fuzz targets add their own sanitizers, Android's shared library is position independent).
set(sandbox_pch_default OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(sandbox_pch_default ON)
endif()
option(SANDBOX_PCH "Precompile the heavy third-party headers (JSON, the standard library, gtest)" ${sandbox_pch_default})

# ccache caches compiles that use a precompiled header only when told to be sloppy about the
# defines and time macros it cannot see through one (and about the header just written).
# The setting rides on the launcher, so a developer's own ccache configuration stays as it is.
function(sandbox_pch_ccache_launcher lang)
  set(launcher "${CMAKE_${lang}_COMPILER_LAUNCHER}")
  if(NOT launcher)
    set(launcher "$ENV{CMAKE_${lang}_COMPILER_LAUNCHER}")
  endif()
  list(LENGTH launcher count)
  if(NOT count EQUAL 1)
    return()
  endif()
  get_filename_component(launcher_name "${launcher}" NAME)
  if(NOT launcher_name STREQUAL "ccache")
    return()
  endif()
  execute_process(COMMAND ${launcher} --get-config sloppiness
    OUTPUT_VARIABLE sloppiness OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(DEFINED ENV{CCACHE_SLOPPINESS})
    set(sloppiness "$ENV{CCACHE_SLOPPINESS}")
  endif()
  string(REPLACE "," ";" sloppiness "${sloppiness}")
  list(APPEND sloppiness pch_defines time_macros include_file_mtime include_file_ctime)
  list(REMOVE_DUPLICATES sloppiness)
  list(REMOVE_ITEM sloppiness "")
  list(JOIN sloppiness "," sloppiness)
  set(CMAKE_${lang}_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=${sloppiness} ${launcher}
    PARENT_SCOPE)
endfunction()

if(SANDBOX_PCH)
  sandbox_pch_ccache_launcher(CXX)
  set(sandbox_pch_source ${CMAKE_BINARY_DIR}/pch/PchHost.cpp)
  file(CONFIGURE OUTPUT ${sandbox_pch_source}
    CONTENT "// Compiled only so that its target owns the precompiled header.\n")

  add_library(sandbox_pch OBJECT ${sandbox_pch_source})
  target_link_libraries(sandbox_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(sandbox_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/StableHeaders.h)
  # -Wpedantic changes the predefined macros, so the hosts take the same warnings as their users.
  sandbox_warnings(sandbox_pch)

  if(SANDBOX_BUILD_TESTS)
    add_library(sandbox_test_pch OBJECT ${sandbox_pch_source})
    target_link_libraries(sandbox_test_pch PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
    # Tests build with this define: the host must match them.
    target_compile_definitions(sandbox_test_pch PRIVATE SANDBOX_TEST_BUILD=1)
    target_precompile_headers(sandbox_test_pch PRIVATE ${CMAKE_CURRENT_LIST_DIR}/pch/TestHeaders.h)
    sandbox_warnings(sandbox_test_pch)
  endif()
endif()

# sandbox_precompiled(TARGET [TEST]): TARGET reuses the precompiled headers (the test host's with TEST).
function(sandbox_precompiled target)
  if(NOT SANDBOX_PCH)
    return()
  endif()
  if(ARGV1 STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM sandbox_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM sandbox_pch)
  endif()
endfunction()
