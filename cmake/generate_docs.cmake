# Writes the manual pages and the bash, zsh and fish completion scripts as the
# program itself prints them (help --man, completion SHELL).
# Called with -DPROGRAM=<quillmar> -DOUTPUT=<directory> -DSTAMP=<file>.
file(REMOVE_RECURSE ${OUTPUT})
file(MAKE_DIRECTORY ${OUTPUT}/completions)
execute_process(COMMAND ${PROGRAM} help --man ${OUTPUT}/man1 OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} help --man failed: ${status}")
endif()
foreach(shell bash zsh fish)
  execute_process(COMMAND ${PROGRAM} completion ${shell}
                  OUTPUT_FILE ${OUTPUT}/completions/quillmar.${shell} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} completion ${shell} failed: ${status}")
  endif()
endforeach()
file(TOUCH ${STAMP})
