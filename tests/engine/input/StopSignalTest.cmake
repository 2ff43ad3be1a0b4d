# A replay that asks for a microsecond fixed step, played through the scenario runner for far
# more frames than a test can wait for: the frames stay bounded (the clock raises the step and
# caps the steps of a frame), and a terminate signal ends the run within seconds. The signal
# comes late enough for a slow machine (a sanitizer build on two busy cores) to be in the frame
# loop by then: a signal during start-up only queues a quit that a replayed run never reads.
#   cmake -DRUNNER=... -DCONTENT=... -DWORK=... -DREPLAY=... -P StopSignalTest.cmake
file(MAKE_DIRECTORY ${WORK})
# EMULATOR: the command that runs a cross-built runner on this host; empty when native.
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(
  COMMAND timeout -k 20 -s TERM 10 ${emulator} ${RUNNER} --scene Demo --frames 100000000 --replay ${REPLAY} --content ${CONTENT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(log "${out}${err}")
# 124: the signal was sent and the runner ended on it; 137 would mean it had to be killed.
if(NOT rc EQUAL 124)
  message(FATAL_ERROR "the runner did not end on the terminate signal (exit ${rc})\n${log}")
endif()
string(FIND "${log}" "Fixed step 0.000001 s is outside 0.000100..1.000000 s; using 0.000100" raised)
string(REGEX MATCH "Stopped by a signal after [1-9][0-9]* frames" stopped "${log}")
if(raised EQUAL -1 OR NOT stopped)
  message(FATAL_ERROR "expected the raised step and the stop after some frames\n${log}")
endif()
