# Runs a monkey with the asan preset's program (AddressSanitizer, UndefinedBehaviorSanitizer;
# LeakSanitizer comes with gcc's address sanitizer). Any report fails the test. The program is
# built before CTest runs (tools/setup.sh test does it); one missing or older than the sources
# fails here with the command that builds it, rather than a sanitized run of old code.
# -DBUILD=<asan build dir> -DSCRIPT=<file> -DASSETS=<dir> -DDATA=<dir>
set(build_it "(in the source tree) cmake --preset asan && cmake --build build/asan --target mandapora (tools/setup.sh test does it)")
if(NOT EXISTS ${BUILD}/build.ninja OR NOT EXISTS ${BUILD}/mandapora)
    message(FATAL_ERROR "no asan program at ${BUILD}/mandapora; build it with: ${build_it}")
endif()
# Ninja's dry run says whether anything the program is made of changed since it was built. Run on
# build.ninja itself it would stop at the glob check that always re-runs CMake, so it reads the
# manifest through a file of its own that nothing rebuilds.
file(WRITE ${DATA}.ninja "include ${BUILD}/build.ninja\n")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target mandapora -- -f ${DATA}.ninja -n
    RESULT_VARIABLE rc OUTPUT_VARIABLE dry ERROR_VARIABLE dry)
if(NOT rc EQUAL 0 OR NOT dry MATCHES "no work to do")
    string(REGEX MATCH "\\[1/[0-9]+\\][^\n]*" first "${dry}")
    message(FATAL_ERROR "the asan program ${BUILD}/mandapora is older than its sources (${first}); "
        "rebuild it with: ${build_it}")
endif()
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${BUILD}/mandapora --headless --script ${SCRIPT} --assets ${ASSETS}
        --data-dir ${DATA} --seed 3 --size 192x256
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCHALL "monkey: [^\n]*" summary "${out}")
string(REPLACE ";" "\n" summary "${summary}")
message("${summary}")
if(NOT rc EQUAL 0 OR err MATCHES "AddressSanitizer|LeakSanitizer|runtime error")
    message(FATAL_ERROR "the sanitized monkey failed (exit ${rc}):\n${err}")
endif()
