# What the scenario-runner scripts share. run_scenario(ARGS...) runs ${RUNNER} with ARGS, through
# ${EMULATOR} (the command that runs a cross-built runner on this host; empty when native), and
# leaves its exit status in `rc` and its output in `log`; fail(WHY) stops the test with that output.
macro(run_scenario)
  separate_arguments(_scenario_emulator UNIX_COMMAND "${EMULATOR}")
  execute_process(
    COMMAND ${_scenario_emulator} ${RUNNER} ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE _scenario_out ERROR_VARIABLE _scenario_err)
  set(log "${_scenario_out}${_scenario_err}")
endmacro()

function(fail why)
  message(FATAL_ERROR "${why}\n--- runner output ---\n${log}")
endfunction()
