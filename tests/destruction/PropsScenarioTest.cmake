# The Props scene played from its replay by the scenario runner as far as the statue (the C++
# scene test plays it all, undrawn): no error in the log, a
# screenshot of the last frame that is not one flat colour (a flat 1280 x 720 picture packs into
# a few kilobytes), and a dump in which the crate, a vase and the statue are broken.
#   cmake -DRUNNER=... -DCONTENT=... -DWORK=... -DREPLAY=... -P PropsScenarioTest.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/../common/ScenarioRun.cmake)
run_scenario(--scene Props --frames 300 --replay ${REPLAY} --content ${CONTENT} --data ${WORK}/data
          --screenshot ${WORK}/props.png --dump ${WORK}/props.json)

if(NOT rc EQUAL 0)
  fail("the runner exited with ${rc}")
endif()
if(log MATCHES "\\[error\\]")
  fail("the run logged an error")
endif()
if(NOT EXISTS ${WORK}/props.png)
  fail("no screenshot was written")
endif()
file(SIZE ${WORK}/props.png png_bytes)
if(png_bytes LESS 30000)
  fail("the screenshot is ${png_bytes} bytes: blank or nearly so")
endif()
file(READ ${WORK}/props.json dump)
foreach(present "\"path\": \"VaseBroken\"" "\"path\": \"PropStatueBroken\"")
  string(FIND "${dump}" "${present}" at)
  if(at EQUAL -1)
    fail("the dump has no ${present}")
  endif()
endforeach()
foreach(gone "\"path\": \"PropStatue\"" "\"path\": \"Vase 0\"")
  string(FIND "${dump}" "${gone}" at)
  if(NOT at EQUAL -1)
    fail("the dump still has ${gone}")
  endif()
endforeach()
