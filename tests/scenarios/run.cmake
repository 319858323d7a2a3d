# Runs one runner script in a fresh work folder (-DBIN= -DSCRIPT= -DWORK=); a non-zero exit fails the
# test and prints the events the run wrote.
foreach(var BIN SCRIPT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "run.cmake needs -D${var}=...")
  endif()
endforeach()

# A script may name its scene in a first line "# scene: NAME" (the runner's --scene), and bring a save
# in the next line "# save: {json}" (or the first, with no scene), written with `stuntdrive save write`
# before the run.
set(scene_args "")
set(save_json "")
file(STRINGS ${SCRIPT} header LIMIT_COUNT 2)
foreach(line IN LISTS header)
  if(line MATCHES "^# scene: *([A-Za-z0-9_-]+)")
    set(scene_args --scene ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# save: *(.+)$")
    set(save_json "${CMAKE_MATCH_1}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
if(save_json)
  execute_process(COMMAND ${BIN} save write "${save_json}" ${WORK}/data/data
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "${SCRIPT}: the save line was refused: ${out}${err}")
  endif()
endif()
execute_process(
  COMMAND ${BIN} --headless --data-dir ${WORK}/data --seed 1 --clock 2026-01-01T12:00:00
          ${scene_args} --script ${SCRIPT} --events ${WORK}/events.jsonl
  RESULT_VARIABLE rc
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)

if(NOT rc STREQUAL "0")
  set(events "(no events file)")
  if(EXISTS ${WORK}/events.jsonl)
    file(READ ${WORK}/events.jsonl events)
  endif()
  message("---- events (${WORK}/events.jsonl) ----\n${events}")
  message("---- output ----\n${out}${err}")
  message(FATAL_ERROR "${SCRIPT} failed with exit code ${rc}")
endif()
