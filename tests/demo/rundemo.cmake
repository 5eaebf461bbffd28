# One stand-alone run of orvane-demo, checked: cmake -DDEMO=<program> -DARGS=<a|b> -DCODE=<n>
# [-DOUT=<regex>] [-DERR=<regex>] -P rundemo.cmake. The run's exit status must be CODE, its
# standard output must match OUT and its error output ERR.
string(REPLACE "|" ";" ARGS "${ARGS}")
execute_process(COMMAND ${DEMO} ${ARGS} RESULT_VARIABLE code OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}")
message("${err}")
if(NOT "${code}" STREQUAL "${CODE}")
    message(FATAL_ERROR "orvane-demo ${ARGS}: exit status ${code}, not ${CODE}")
endif()
if(DEFINED OUT AND NOT out MATCHES "${OUT}")
    message(FATAL_ERROR "orvane-demo ${ARGS}: the output does not match \"${OUT}\"")
endif()
if(DEFINED ERR AND NOT err MATCHES "${ERR}")
    message(FATAL_ERROR "orvane-demo ${ARGS}: the error output does not match \"${ERR}\"")
endif()
