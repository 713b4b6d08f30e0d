# Builds the asan preset's program (AddressSanitizer, UndefinedBehaviorSanitizer; LeakSanitizer
# comes with gcc's address sanitizer) and runs a monkey with it. Any report fails the test.
# -DSOURCE=<tree> -DSCRIPT=<file> -DASSETS=<dir> -DDATA=<dir>
execute_process(COMMAND ${CMAKE_COMMAND} --preset asan WORKING_DIRECTORY ${SOURCE}
    RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configuring the asan preset failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SOURCE}/build/asan --target mandapora
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building the asan program failed:\n${out}")
endif()
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${SOURCE}/build/asan/mandapora --headless --script ${SCRIPT} --assets ${ASSETS}
        --data-dir ${DATA} --seed 3 --size 192x256
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "monkey: [^\n]*" summary "${out}")
string(REPLACE ";" "\n" summary "${summary}")
message("${summary}")
if(NOT rc EQUAL 0 OR err MATCHES "AddressSanitizer|LeakSanitizer|runtime error")
    message(FATAL_ERROR "the sanitized monkey failed (exit ${rc}):\n${err}")
endif()
