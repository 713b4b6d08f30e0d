# Runs the host and checks its exit code and what it printed:
#   cmake -DCMD=<;-list> -DEXIT=<code> -DMATCH=<regex> [-DNOMATCH=<regex>] [-DSTDOUT=<regex>] -P run_host.cmake
# MATCH must be found in stdout and stderr together, NOMATCH in neither; STDOUT, when given, must
# match all of stdout ("^$" for nothing at all).
execute_process(COMMAND ${CMD} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc STREQUAL "${EXIT}")
    message(FATAL_ERROR "exit ${rc}, wanted ${EXIT}\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED MATCH AND NOT "${out}${err}" MATCHES "${MATCH}")
    message(FATAL_ERROR "output does not match '${MATCH}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED NOMATCH AND "${out}${err}" MATCHES "${NOMATCH}")
    message(FATAL_ERROR "output matches '${NOMATCH}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
if(DEFINED STDOUT AND NOT "${out}" MATCHES "${STDOUT}")
    message(FATAL_ERROR "stdout does not match '${STDOUT}'\nstdout:\n${out}\nstderr:\n${err}")
endif()
