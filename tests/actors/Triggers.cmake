# Teleports, the scare, the animation and sound triggers.
sandbox_test(actors_trigger_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TriggersTest.cpp
  DEPS sandbox_actors sandbox_physics sandbox_audio sandbox_anim sandbox_render sandbox_input)
