# Runs a command and checks its exit code and that its output names the reason.
# -DCMD=<;-list> -DCODE=<n> -DMATCH=<regex>
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL CODE)
    message(FATAL_ERROR "exit code ${rc}, wanted ${CODE}\n${out}${err}")
endif()
if(NOT "${out}${err}" MATCHES "${MATCH}")
    message(FATAL_ERROR "output does not say '${MATCH}':\n${out}${err}")
endif()
