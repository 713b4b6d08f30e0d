# Runs the host and checks its exit code and what it printed:
#   cmake -DCMD=<;-list> -DEXIT=<code> -DMATCH=<regex> -P run_host.cmake
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc STREQUAL "${EXIT}")
    message(FATAL_ERROR "exit ${rc}, wanted ${EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED MATCH AND NOT "${out}${err}" MATCHES "${MATCH}")
    message(FATAL_ERROR "output does not match '${MATCH}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
