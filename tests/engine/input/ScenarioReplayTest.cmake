# End to end through the scenario runner: a replay plays the Sandbox scene without a person.
#   cmake -DRUNNER=... -DCONTENT=... -DWORK=... -DREPLAY=... -DCASE=plays|refused -P ScenarioReplayTest.cmake
#
# plays:   a tap throws a ball, and the first finger of a two-finger spread throws another (the
#          first finger down is the primary pointer press); the spread doubles the distance between
#          the fingers, so the touch camera's orthographic size halves from 6 to 3.
# refused: a replay naming an unknown key stops the runner before the scene runs, with one line
#          naming the file, the entry and the reason.
file(MAKE_DIRECTORY ${WORK})
set(dump ${WORK}/${CASE}-dump.json)
file(REMOVE ${dump})
execute_process(
  COMMAND ${RUNNER} --scene Sandbox --frames 30 --replay ${REPLAY} --dump ${dump} --content ${CONTENT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")

function(fail why)
  message(FATAL_ERROR "${why}\n--- runner output ---\n${log}")
endfunction()

if(CASE STREQUAL "plays")
  if(NOT rc EQUAL 0)
    fail("the runner exited with ${rc}")
  endif()
  string(FIND "${log}" "Input replay: ${REPLAY} finished at frame 16" at)
  if(at EQUAL -1)
    fail("no line saying the replay finished at frame 16")
  endif()
  file(READ ${dump} scene)
  string(REGEX MATCHALL "\"path\": \"Sphere\"" balls "${scene}")
  list(LENGTH balls ballCount)
  if(NOT ballCount EQUAL 2)
    fail("expected 2 thrown balls in the scene, found ${ballCount}")
  endif()
  string(REGEX MATCH "\"orthographicSize\": ([0-9.]+)" size "${scene}")
  if(NOT CMAKE_MATCH_1 MATCHES "^(3\\.0|2\\.9999[0-9]*|3\\.0000[0-9]*)$")
    fail("expected the pinch to bring the orthographic size to 3, got ${CMAKE_MATCH_1}")
  endif()
elseif(CASE STREQUAL "refused")
  if(NOT rc EQUAL 1)
    fail("a refused replay should end the runner with 1, got ${rc}")
  endif()
  string(REGEX MATCHALL "replay refused" lines "${log}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    fail("expected one refusal line, found ${count}")
  endif()
  string(FIND "${log}" "[error] ${REPLAY}: entry 1: unknown key \"Hyper\"; replay refused\n" at)
  if(at EQUAL -1)
    fail("the refusal line does not name the file, the entry and the reason")
  endif()
  if(log MATCHES "scenario: Sandbox ran" OR EXISTS ${dump})
    fail("the scene ran although its replay was refused")
  endif()
else()
  message(FATAL_ERROR "CASE must be plays or refused")
endif()
