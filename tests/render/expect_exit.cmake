# Runs a command and checks its exit code and that its output names the reason (once, with ONCE).
# -DCMD=<;-list> -DCODE=<n> -DMATCH=<regex> [-DONCE=1]
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL CODE)
    message(FATAL_ERROR "exit code ${rc}, wanted ${CODE}\n${out}${err}")
endif()
string(REGEX MATCHALL "${MATCH}" hits "${out}${err}")
list(LENGTH hits n)
if(n EQUAL 0)
    message(FATAL_ERROR "output does not say '${MATCH}':\n${out}${err}")
endif()
if(ONCE AND NOT n EQUAL 1)
    message(FATAL_ERROR "'${MATCH}' said ${n} times, wanted once:\n${out}${err}")
endif()
