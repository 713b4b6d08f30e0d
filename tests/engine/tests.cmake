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
                ${MP_HOST_EXTRA} -P ${CMAKE_CURRENT_LIST_DIR}/run_host.cmake)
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

# The command line: --version on stdout, nothing unasked there, details only with --verbose.
file(WRITE ${MP_HOST_CASES}/chatty.txt "wait 4.2\ntap 384 900\nexpect log pos[0]=Vec2(\ngo LevelScreen\nwait 0.3\nexpect log AppActivity.requestNewInterstitial()\n")
set(MP_HOST_EXTRA "-DSTDOUT=^mandapora ${PROJECT_VERSION}\n$")
mp_host_test(version 0 "" --version)
set(MP_HOST_EXTRA "-DSTDOUT=^$" "-DNOMATCH=pos\\[|AppActivity.requestNewInterstitial|D/main")
mp_host_test(quiet_by_default 0 ""
    --headless --script ${MP_HOST_CASES}/chatty.txt --assets ${MP_ASSET_DIR} --data-dir=${MP_HOST_CASES}/quiet-data --size=300x500)
set(MP_HOST_EXTRA "-DSTDOUT=^$")
mp_host_test(verbose_prints_details 0 "pos\\[0\\]=Vec2.*AppActivity.requestNewInterstitial\\(\\)"
    --headless --script ${MP_HOST_CASES}/chatty.txt --assets ${MP_ASSET_DIR} --data-dir ${MP_HOST_CASES}/verbose-data --verbose)
unset(MP_HOST_EXTRA)
mp_host_test(flag_with_a_value 2 "--verbose takes no value" --headless --script ${MP_HOST_CASES}/ok.txt --verbose=yes)
mp_host_test(landscape_is_gone 2 "unknown option --landscape" --landscape)

# No display: one message and exit 1 at once, never a game running where nobody sees it.
function(mp_no_display_test name match)
    add_test(NAME host_${name}
        COMMAND ${CMAKE_COMMAND} "-DCMD=${CMAKE_COMMAND};-E;env;${ARGN};$<TARGET_FILE:mandapora>;--data-dir;${MP_HOST_CASES}/nodisplay-data"
                -DEXIT=1 "-DMATCH=${match}" "-DSTDOUT=^$" -P ${CMAKE_CURRENT_LIST_DIR}/run_host.cmake)
endfunction()
mp_no_display_test(no_display "^mandapora: no display to open a window on[^\n]*\n$" --unset=DISPLAY --unset=WAYLAND_DISPLAY)
mp_no_display_test(invisible_video_driver "mandapora: SDL's offscreen video driver shows no window"
    DISPLAY=:77 --unset=WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen)

# The installed layout, and an installed program that finds its pictures from where it lies.
file(WRITE ${MP_HOST_CASES}/title.txt "wait 2.5\nexpect scene MainScreen\nexpect lognot showing a placeholder\n")
add_test(NAME install_layout_and_run
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} "-DPREFIX=${CMAKE_CURRENT_BINARY_DIR}/install check"
            -DSCRIPT=${MP_HOST_CASES}/title.txt -DREADELF=${CMAKE_READELF}
            -P ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
# cpack's install writes the build's install_manifest.txt too (tests/packaging).
set_tests_properties(install_layout_and_run PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 120
    RESOURCE_LOCK install_manifest)
