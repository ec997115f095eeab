# Runs whole headless races of Level_1 with the autoplayer and checks their report lines:
# perfect shifting wins, no shifting loses, and the same seed reports the same race twice.
# Called as: cmake -DGAME=<dragrace> -DWORK=<scratch dir> -P RaceRun.cmake
function(run_race style seed out)
  set(save "${WORK}/save-${style}-${seed}-${ARGN}")
  file(REMOVE_RECURSE "${save}")
  execute_process(
    COMMAND "${GAME}" --headless --level 1 --autoplay ${style} --report json --seed ${seed} --save-dir "${save}"
    OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE code)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "--autoplay ${style} exited with ${code}:\n${stderr}")
  endif()
  string(REGEX MATCHALL "{\"scene\"[^\n]*" lines "${stdout}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "--autoplay ${style}: expected one report line, got ${count}:\n${stdout}")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

run_race(perfect 11 perfect)
if(NOT perfect MATCHES "\"scene\": \"Level_1\", \"level\": 1, \"result\": \"win\"")
  message(FATAL_ERROR "perfect shifting did not win Level_1: ${perfect}")
endif()
if(NOT perfect MATCHES "\"grade\": \"perfect\"" OR perfect MATCHES "\"grade\": \"(good|bad)\"")
  message(FATAL_ERROR "perfect shifting shifted with other grades: ${perfect}")
endif()
if(NOT perfect MATCHES "\"passedLevels\": 1[,}]")
  message(FATAL_ERROR "a won first level does not count as passed: ${perfect}")
endif()

run_race(none 11 none)
if(NOT none MATCHES "\"result\": \"lose\"" OR NOT none MATCHES "\"shifts\": \\[\\]")
  message(FATAL_ERROR "not shifting did not lose Level_1: ${none}")
endif()

run_race(random 5 first)
run_race(random 5 second again)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the same seed gave two reports:\n${first}\n${second}")
endif()
execute_process(COMMAND "${GAME}" --headless --level 99 --autoplay perfect --save-dir "${WORK}/save-missing"
                ERROR_VARIABLE missing RESULT_VARIABLE code)
if(NOT code EQUAL 2 OR NOT missing MATCHES "--level 99: no scene Level_99 in the build list")
  message(FATAL_ERROR "a level outside the build list gave ${code}: ${missing}")
endif()
execute_process(COMMAND "${GAME}" --headless --scene NoSuchScene --save-dir "${WORK}/save-missing"
                ERROR_VARIABLE missing RESULT_VARIABLE code)
if(NOT code EQUAL 2 OR NOT missing MATCHES "--scene NoSuchScene: no such scene in ")
  message(FATAL_ERROR "an unknown --scene gave ${code}: ${missing}")
endif()
execute_process(COMMAND "${GAME}" --headless --scene Level_2 --frames 5 --save-dir "${WORK}/save-scene"
                OUTPUT_VARIABLE started RESULT_VARIABLE code)
if(NOT code EQUAL 0 OR NOT started MATCHES "\"frames\": 5")
  message(FATAL_ERROR "--scene Level_2 gave ${code}: ${started}")
endif()
message(STATUS "perfect: ${perfect}")
message(STATUS "none: ${none}")
