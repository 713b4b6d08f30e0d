# Monkeys: random play through every scene, in a small window (the design area is the same; the
# GL work is a sixteenth). Crashes and sanitizer reports fail them. The "landscape" one plays in a
# wide window, through the portrait frame with bands either side.
set(MP_MONKEY_ENV "SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
add_test(NAME reliability_monkey
    COMMAND mandapora --headless --script ${CMAKE_CURRENT_LIST_DIR}/monkey.txt --assets ${MP_ASSET_DIR}
            --data-dir ${CMAKE_CURRENT_BINARY_DIR}/monkey-data --seed 1 --size 192x256)
add_test(NAME reliability_monkey_landscape
    COMMAND mandapora --headless --script ${CMAKE_CURRENT_LIST_DIR}/monkey_short.txt --assets ${MP_ASSET_DIR}
            --data-dir ${CMAKE_CURRENT_BINARY_DIR}/monkey-landscape-data --seed 2 --size 256x192)
set_tests_properties(reliability_monkey reliability_monkey_landscape PROPERTIES
    ENVIRONMENT "${MP_MONKEY_ENV}" TIMEOUT 1200)

# A build without sanitizers also builds the asan preset's program and runs a monkey with it.
if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
    add_test(NAME reliability_monkey_asan
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/monkey_short.txt
                -DASSETS=${MP_ASSET_DIR} -DDATA=${CMAKE_CURRENT_BINARY_DIR}/monkey-asan-data
                -P ${CMAKE_CURRENT_LIST_DIR}/run_asan_monkey.cmake)
    set_tests_properties(reliability_monkey_asan PROPERTIES ENVIRONMENT "${MP_MONKEY_ENV}" TIMEOUT 2400)
endif()
