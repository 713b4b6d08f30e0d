# The host's handling of bad input, run as the real program.
set(MP_HOST_CASES ${CMAKE_CURRENT_BINARY_DIR}/host-cases)
file(MAKE_DIRECTORY ${MP_HOST_CASES})
file(WRITE ${MP_HOST_CASES}/ok.txt "wait 0.1\n")
file(WRITE ${MP_HOST_CASES}/badline.txt "wait 0.1\n# fine\nwiggle 3\n")
file(WRITE ${MP_HOST_CASES}/badnumber.txt "tap 10 ten\n")
file(WRITE ${MP_HOST_CASES}/fails.txt "wait 0.1\nexpect nonode no_such_node\nexpect node no_such_node x = 1\n")

function(mp_host_test name exit match)
    string(REPLACE ";" "\\;" match_escaped "${match}")
    add_test(NAME host_${name}
        COMMAND ${CMAKE_COMMAND} "-DCMD=$<TARGET_FILE:mandapora>;${ARGN}" -DEXIT=${exit} "-DMATCH=${match}"
                -P ${CMAKE_CURRENT_LIST_DIR}/run_host.cmake)
    set_tests_properties(host_${name} PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
endfunction()

set(MP_OK_DIRS --assets ${CMAKE_CURRENT_LIST_DIR} --data-dir ${MP_HOST_CASES}/data)
mp_host_test(runs_a_script 0 "" --headless --script ${MP_HOST_CASES}/ok.txt ${MP_OK_DIRS} --seed 3)
mp_host_test(unknown_command 2 "badline.txt:3: cannot parse 'wiggle 3'"
    --headless --script ${MP_HOST_CASES}/badline.txt ${MP_OK_DIRS})
mp_host_test(bad_number 2 "badnumber.txt:1: cannot parse"
    --headless --script ${MP_HOST_CASES}/badnumber.txt ${MP_OK_DIRS})
mp_host_test(failed_expect 1 "fails.txt:3: expect node no_such_node x = 1: no node named no_such_node"
    --headless --script ${MP_HOST_CASES}/fails.txt ${MP_OK_DIRS})
mp_host_test(missing_script 2 "cannot read the script"
    --headless --script ${MP_HOST_CASES}/nothere.txt ${MP_OK_DIRS})
mp_host_test(missing_asset_dir 1 "asset directory .*no-assets-here does not exist"
    --headless --script ${MP_HOST_CASES}/ok.txt --assets ${MP_HOST_CASES}/no-assets-here --data-dir ${MP_HOST_CASES}/data)
# A data directory under a plain file can never be made.
mp_host_test(uncreatable_data_dir 1 "cannot create the data directory"
    --headless --script ${MP_HOST_CASES}/ok.txt --assets ${CMAKE_CURRENT_LIST_DIR} --data-dir ${MP_HOST_CASES}/ok.txt/data)
mp_host_test(bad_option 2 "unknown option --wobble" --wobble)
mp_host_test(bad_seed 2 "--seed wants an unsigned 32-bit number" --headless --script ${MP_HOST_CASES}/ok.txt --seed -4)
mp_host_test(bad_size 2 "--size wants WxH" --headless --script ${MP_HOST_CASES}/ok.txt --size 100by100)
