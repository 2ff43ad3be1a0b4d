# End to end through the scenario runner: a replay taps the item menu's Table, moves the ghost
# over the shop floor, turns it a quarter and builds it; then builds an Apple on the counter,
# and starts a Crown only to cancel it. The first visitor arrives after ten seconds, walks to
# the apple and buys it: the money label must read 1000, the turned table stand under "Built
# objects", and neither the apple nor a crown be left.
#   cmake -DRUNNER=... -DCONTENT=... -DWORK=... -DREPLAY=... -P ConstructionScenarioTest.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Ten frames a second keep the run short; the replay's taps are counted in those frames.
# EMULATOR: the command that runs a cross-built runner on this host; empty when native.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(
  COMMAND ${emulator} ${RUNNER} --scene Construction --frames 200 --dt 0.1 --replay ${REPLAY} --content ${CONTENT}
          --data ${WORK}/data --dump ${WORK}/dump.json --screenshot ${WORK}/construction.png
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")

function(fail why)
  message(FATAL_ERROR "${why}\n--- runner output ---\n${log}")
endfunction()

if(NOT rc EQUAL 0)
  fail("the runner exited with ${rc}")
endif()
if(log MATCHES "\\[(error|warning)\\]")
  fail("the run logged a warning or an error")
endif()
file(READ ${WORK}/dump.json dump)
string(JSON count LENGTH "${dump}" objects)
math(EXPR last "${count} - 1")
set(money "")
set(tableRotation "")
set(leftovers "")
foreach(i RANGE ${last})
  string(JSON path GET "${dump}" objects ${i} path)
  if(path STREQUAL "Canvas/Money/Amount")
    string(JSON n LENGTH "${dump}" objects ${i} components)
    math(EXPR lastc "${n} - 1")
    foreach(c RANGE ${lastc})
      string(JSON type GET "${dump}" objects ${i} components ${c} type)
      if(type STREQUAL "Text")
        string(JSON money GET "${dump}" objects ${i} components ${c} fields text)
      endif()
    endforeach()
  elseif(path STREQUAL "Built objects/table1")
    string(JSON yaw GET "${dump}" objects ${i} rotation 1)
    set(tableRotation "${yaw}")
  elseif(path MATCHES "(^|/)(apple|crown)$")
    list(APPEND leftovers "${path}")
  endif()
endforeach()
if(NOT money STREQUAL "1000")
  fail("the money label reads \"${money}\" instead of \"1000\"")
endif()
if(NOT tableRotation MATCHES "^90(\\.0*)?$")
  fail("no table turned by 90 degrees stands under Built objects (its yaw: \"${tableRotation}\")")
endif()
if(leftovers)
  fail("left in the scene: ${leftovers}")
endif()
if(NOT EXISTS ${WORK}/construction.png)
  fail("no screenshot of the scene was written")
endif()
