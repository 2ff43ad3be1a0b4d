# Adds DIR when it holds a CMakeLists.txt.
function(sandbox_add_subdirs dir)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endif()
endfunction()

# Adds every direct child of DIR that holds a CMakeLists.txt, in name order.
# src/engine and src/common are skipped when globbing src, they are added on their own.
function(sandbox_add_subdirs_glob dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    set(rel ${dir}/${child})
    if(rel STREQUAL "src/engine" OR rel STREQUAL "src/common" OR rel STREQUAL "tests/engine")
      continue()
    endif()
    if(IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${rel} AND EXISTS ${CMAKE_SOURCE_DIR}/${rel}/CMakeLists.txt)
      add_subdirectory(${CMAKE_SOURCE_DIR}/${rel} ${CMAKE_BINARY_DIR}/${rel})
    endif()
  endforeach()
endfunction()

# sandbox_library(NAME SOURCES... DEPS ...): one static library per folder.
function(sandbox_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  sandbox_warnings(${name})
  sandbox_precompiled(${name})
endfunction()

# A test that starts one of our own programs starts it through the cross build's emulator
# (qemu-user for arm64), since the host cannot execute it; one command line, empty when native.
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR)
  string(REPLACE ";" " " SANDBOX_TEST_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
else()
  set(SANDBOX_TEST_EMULATOR "")
endif()

# sandbox_test(NAME SOURCES... DEPS ...): one gtest binary, its cases registered with ctest.
function(sandbox_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE SANDBOX_TEST_BUILD=1)
  sandbox_warnings(${name})
  sandbox_precompiled(${name} TEST)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SANDBOX_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;LP_NUM_THREADS=1")
endfunction()
