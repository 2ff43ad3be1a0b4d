# End to end through the scenario runner: a replay taps the Settings screen's full-screen toggle,
# picks "4x" antialiasing from its list and presses Apply; the settings file must then hold
# exactly those choices and the record's defaults for the rest.
#   cmake -DRUNNER=... -DCONTENT=... -DWORK=... -DREPLAY=... -P SettingsScenarioTest.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../common/ScenarioRun.cmake)
run_scenario(--scene Settings --frames 30 --replay ${REPLAY} --content ${CONTENT} --data ${WORK}/data
          --screenshot ${WORK}/settings.png)

if(NOT rc EQUAL 0)
  fail("the runner exited with ${rc}")
endif()
if(log MATCHES "\\[error\\]")
  fail("the run logged an error")
endif()
string(REGEX MATCHALL "\\[info\\] Fullscreen\\?" toggles "${log}")
list(LENGTH toggles toggleCount)
if(NOT toggleCount EQUAL 1)
  fail("expected one \"Fullscreen?\" line, found ${toggleCount}")
endif()
if(NOT EXISTS ${WORK}/data/gamesettings.json)
  fail("Apply did not write gamesettings.json")
endif()
file(READ ${WORK}/data/gamesettings.json saved)
set(expected "{\n    \"fullscreen\": true,\n    \"textureQuality\": 0,\n    \"antialiasing\": 4,\n    \"vSync\": 0,\n    \"resolutionIndex\": 0,\n    \"musicVolume\": 0.0\n}")
if(NOT saved STREQUAL expected)
  fail("gamesettings.json holds\n${saved}\ninstead of\n${expected}")
endif()
if(NOT EXISTS ${WORK}/settings.png)
  fail("no screenshot of the screen was written")
endif()
