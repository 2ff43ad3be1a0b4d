# Tests that start a real Java VM: the game's Java sources compiled together with stand-in
# Android classes of our own (tests/engine/platform/java) that record what they were asked.
# Defines sandbox_java_classes and sandbox_jvm_test() where the JNI bridge is built.
include_guard(GLOBAL)

if(TARGET sandbox_platform_jni)
  file(GLOB_RECURSE sandbox_java_sources CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/android/app/src/main/java/*.java ${CMAKE_SOURCE_DIR}/tests/engine/platform/java/*.java)
  # A cache entry: the guard above keeps the second includer from setting it in its own scope.
  set(SANDBOX_JAVA_CLASSES ${CMAKE_BINARY_DIR}/java-classes CACHE INTERNAL "")
  add_custom_command(OUTPUT ${SANDBOX_JAVA_CLASSES}/stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${SANDBOX_JAVA_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -d ${SANDBOX_JAVA_CLASSES} ${sandbox_java_sources}
    COMMAND ${CMAKE_COMMAND} -E touch ${SANDBOX_JAVA_CLASSES}/stamp
    DEPENDS ${sandbox_java_sources} VERBATIM)
  add_custom_target(sandbox_java_classes DEPENDS ${SANDBOX_JAVA_CLASSES}/stamp)

  # sandbox_jvm_test(NAME SOURCES... DEPS ...): a gtest binary that starts a Java VM.
  function(sandbox_jvm_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES} ${CMAKE_SOURCE_DIR}/tests/engine/platform/JvmSanitizerOptions.cpp)
    add_dependencies(${name} sandbox_java_classes)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} sandbox_platform_jni ${JAVA_JVM_LIBRARY}
      GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(${name} PRIVATE SANDBOX_TEST_BUILD=1 SANDBOX_JAVA_CLASSES="${SANDBOX_JAVA_CLASSES}")
    sandbox_warnings(${name})
    # The address sanitizer leaves SIGSEGV to the VM (JvmSanitizerOptions.cpp); what the VM
    # keeps to the end of the process is in tools/lsan.supp.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "SANDBOX_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content;SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;LP_NUM_THREADS=1")
  endfunction()
endif()
