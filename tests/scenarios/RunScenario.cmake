# Plays one scenario script with the real program: a fresh working folder each time (its data
# folder starts empty, so the game starts as for a new player), then checks the exit status and
# that the files the scenario promises were written. Run with cmake -P; see CMakeLists.txt.
#   GAME      the companion-house binary
#   SCRIPT    the .script file
#   WORK      the working folder (emptied first); relative paths in the script land here
#   FLAGS     extra program flags, separated by '|'
#   PRODUCES  files (relative to WORK) the run must have written, separated by '|'
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
string(REPLACE "|" ";" flags "${FLAGS}")
string(REPLACE "|" ";" produces "${PRODUCES}")

execute_process(
  COMMAND "${GAME}" --data-dir "${WORK}/data" --script "${SCRIPT}" ${flags}
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "companion-house exited with ${status}:\n${out}")
endif()
foreach(file IN LISTS produces)
  if(NOT EXISTS "${WORK}/${file}")
    message(FATAL_ERROR "the scenario did not write ${file}:\n${out}")
  endif()
endforeach()
