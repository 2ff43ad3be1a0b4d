# Teleports, the scare, the animation and sound triggers; and the Haunted scene end to end.
sandbox_test(actors_trigger_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/TriggersTest.cpp
  DEPS sandbox_actors sandbox_physics sandbox_audio sandbox_anim sandbox_render sandbox_input)

sandbox_test(actors_haunted_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/HauntedSceneTest.cpp
  DEPS sandbox_app_lib)
target_compile_definitions(actors_haunted_tests PRIVATE HAUNTED_REPLAY="${CMAKE_CURRENT_SOURCE_DIR}/replays/Haunted.json")
