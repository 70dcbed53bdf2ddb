# A seeded random play of the game and a restart: scripts/random-play writes the play script
# for SEED and SECONDS, the program plays it in a fresh working folder (it ends with the house
# saved and every character checked on a floor of its room), and a second run of the program on
# the same data folder, a restart, checks the characters again where the save put them.
# Run with cmake -P; see CMakeLists.txt.
#   GAME      the companion-house binary
#   GENERATOR scripts/random-play
#   RESTART   the script of the second run
#   WORK      the working folder (emptied first)
#   SEED, SECONDS
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND bash "${GENERATOR}" "${SEED}" "${SECONDS}"
  OUTPUT_FILE "${WORK}/play.script"
  RESULT_VARIABLE status
  ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "random-play could not write the script (${status}):\n${out}")
endif()
foreach(run play restart)
  if(run STREQUAL "play")
    set(script "${WORK}/play.script")
  else()
    set(script "${RESTART}")
  endif()
  execute_process(
    COMMAND "${GAME}" --headless --fast --data-dir "${WORK}/data" --script "${script}"
    WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the ${run} run (seed ${SEED}, ${SECONDS} s) exited with ${status}:\n${out}")
  endif()
endforeach()
