# The enemy and player figures, with stop time, navigation and animation.
sandbox_test(figures_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/FiguresTest.cpp
  DEPS sandbox_actors sandbox_time sandbox_physics sandbox_render sandbox_nav sandbox_anim sandbox_input)
