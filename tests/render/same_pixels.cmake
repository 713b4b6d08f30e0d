# Plays the heaviest moments twice, drawing pictures only where they show anything and then whole,
# and compares the shots. -DPROGRAM -DSCRIPT -DASSETS -DOUT -DPYTHON -DCOMPARE
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE "${OUT}")
foreach(kind parts whole)
    file(MAKE_DIRECTORY "${OUT}/${kind}")
    set(draw_whole 0)
    if(kind STREQUAL "whole")
        set(draw_whole 1)
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=dummy MP_DRAW_WHOLE_PICTURES=${draw_whole}
                "${PROGRAM}" --headless --script "${SCRIPT}" --assets "${ASSETS}"
                --data-dir "${OUT}/data-${kind}" --seed 1 --size 768x1024
        WORKING_DIRECTORY "${OUT}/${kind}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the ${kind} run failed (${rc}):\n${out}${err}")
    endif()
endforeach()
execute_process(COMMAND "${PYTHON}" "${COMPARE}" "${OUT}/whole" "${OUT}/parts" --tolerance 3 --max-pixels 2000
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the shots differ")
endif()
