# Plays the heaviest moments three ways and compares the shots: drawing pictures only where they
# show anything, with the shades drawn, against drawing everything whole (to the pixel, but for
# texture coordinates rounded a level apart at a few hundred pixels); and the game as it draws, with
# the shades folded into what is under them, against the shades drawn (a level or two apart, under
# the shade only: the shader and the blend unit round differently).
# -DPROGRAM -DSCRIPT -DASSETS -DOUT -DPYTHON -DCOMPARE
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE "${OUT}")
foreach(kind folded parts whole)
    file(MAKE_DIRECTORY "${OUT}/${kind}")
    set(env SDL_AUDIODRIVER=dummy)
    if(kind STREQUAL "whole")
        list(APPEND env MP_DRAW_WHOLE_PICTURES=1)
    elseif(kind STREQUAL "parts")
        list(APPEND env MP_FOLD_SHADES=0)
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env ${env}
                "${PROGRAM}" --headless --script "${SCRIPT}" --assets "${ASSETS}"
                --data-dir "${OUT}/data-${kind}" --seed 1 --size 768x1024
        WORKING_DIRECTORY "${OUT}/${kind}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the ${kind} run failed (${rc}):\n${out}${err}")
    endif()
endforeach()
foreach(pair "whole;parts;--tolerance;3;--max-pixels;2000" "parts;folded;--tolerance;2;--max-pixels;100000")
    list(POP_FRONT pair want got)
    execute_process(COMMAND "${PYTHON}" "${COMPARE}" "${OUT}/${want}" "${OUT}/${got}" ${pair}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message("${got} against ${want}:\n${out}${err}")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "the ${got} shots differ from the ${want} ones")
    endif()
endforeach()
