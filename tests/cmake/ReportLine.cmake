# For the scripts that run the game headless and read its --report json line.
# report_line(<scene> <save dir> <out> <game arguments>...): runs GAME with the arguments, --report json
# and a fresh save in <save dir>; fails the test on a non-zero exit or unless exactly one report line
# of <scene> is printed; sets <out> to that line and <out>_stderr to what the run logged.
function(report_line scene save out)
  file(REMOVE_RECURSE "${save}")
  execute_process(
    COMMAND "${GAME}" ${ARGN} --report json --save-dir "${save}"
    OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE code)
  string(REPLACE ";" " " run "${ARGN}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${run} exited with ${code}:\n${stderr}")
  endif()
  string(REGEX MATCHALL "{\"scene\": \"${scene}\"[^\n]*" lines "${stdout}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "${run}: expected one report line of ${scene}, got ${count}:\n${stdout}")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
  set(${out}_stderr "${stderr}" PARENT_SCOPE)
endfunction()
