# Runs the kit showcase headless through the executable and checks its report line: the tour reaches
# the finish, every coin is picked, the spawners made things; an unknown scene is one line and exit 2.
# Called as: cmake -DGAME=<dragrace> -DWORK=<scratch dir> -P ShowcaseRun.cmake
file(REMOVE_RECURSE "${WORK}")
execute_process(
  COMMAND "${GAME}" --scene KitShowcase --headless --frames 2000 --report json --seed 3 --save-dir "${WORK}/save"
  OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "the showcase exited with ${code}:\n${stderr}")
endif()
string(REGEX MATCHALL "{\"scene\": \"KitShowcase\"[^\n]*" lines "${stdout}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one report line, got ${count}:\n${stdout}")
endif()
foreach(field frames coins bonuses money spawned health damageTaken waypoints)
  string(JSON ${field} GET "${lines}" ${field})
endforeach()
string(JSON finished GET "${lines}" finished)
if(NOT frames EQUAL 2000 OR NOT coins EQUAL 14 OR NOT money EQUAL 14 OR NOT bonuses EQUAL 1 OR NOT waypoints EQUAL 8)
  message(FATAL_ERROR "the tour did not walk the showcase through: ${lines}")
endif()
if(NOT finished STREQUAL "ON" AND NOT finished STREQUAL "true")
  message(FATAL_ERROR "the tour did not reach the finish: ${lines}")
endif()
if(spawned LESS 10 OR NOT damageTaken EQUAL 15 OR NOT health EQUAL 100)
  message(FATAL_ERROR "spawners or hazards did not play their part: ${lines}")
endif()
if(stderr MATCHES "\\[E\\]")
  message(FATAL_ERROR "the showcase logged an error:\n${stderr}")
endif()

execute_process(COMMAND "${GAME}" --scene NoSuchShowcase --headless --save-dir "${WORK}/save"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
string(REGEX MATCHALL "\n" breaks "${err}")
list(LENGTH breaks errLines)
if(NOT code EQUAL 2 OR NOT errLines EQUAL 1 OR NOT err MATCHES "NoSuchShowcase")
  message(FATAL_ERROR "an unknown scene should be one line and exit 2, got ${code}: ${err}")
endif()
