# Monkeys: random play through every scene, in a small window (the design area is the same; the
# GL work is a sixteenth). Crashes and sanitizer reports fail them. Both change the window's shape
# as they play; the "shapes" one starts wide, so it plays through the portrait frame with bands
# either side, then above and below, and the camera and its saves in every shape. Long-running,
# so labelled soak.
set(MP_MONKEY_ENV "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
add_test(NAME reliability_monkey
    COMMAND mandapora --headless --script ${CMAKE_CURRENT_LIST_DIR}/monkey.txt --assets ${MP_ASSET_DIR}
            --data-dir ${CMAKE_CURRENT_BINARY_DIR}/monkey-data --seed 1 --size 192x256)
add_test(NAME reliability_monkey_shapes
    COMMAND mandapora --headless --script ${CMAKE_CURRENT_LIST_DIR}/monkey_shapes.txt --assets ${MP_ASSET_DIR}
            --data-dir ${CMAKE_CURRENT_BINARY_DIR}/monkey-shapes-data --seed 2 --size 256x192)
set_tests_properties(reliability_monkey reliability_monkey_shapes PROPERTIES
    ENVIRONMENT "${MP_MONKEY_ENV}" TIMEOUT 1200 LABELS soak)

# A build without sanitizers also runs a monkey with the asan preset's program, built beside it
# (the preset's directory) before CTest runs.
if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
    add_test(NAME reliability_monkey_asan
        COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_SOURCE_DIR}/build/asan -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/monkey_short.txt
                -DASSETS=${MP_ASSET_DIR} -DDATA=${CMAKE_CURRENT_BINARY_DIR}/monkey-asan-data
                -P ${CMAKE_CURRENT_LIST_DIR}/run_asan_monkey.cmake)
    set_tests_properties(reliability_monkey_asan PROPERTIES ENVIRONMENT "${MP_MONKEY_ENV}" TIMEOUT 1200 LABELS soak)
endif()
