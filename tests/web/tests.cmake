# Browser tests (label web): the built page in headless Chromium, driven through the DevTools
# protocol by tests/web/web_tests.py. `tools/setup.sh test` builds the page before CTest runs;
# tests/web/install-deps.sh brings Chromium and the runner's Python modules.
set(MP_WEB_ROOT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "The built page the web tests load")

# websocket-client and PIL come from Debian's packages, so prefer the system interpreter over
# whatever python3 is first on PATH.
mp_system_python(MP_WEB_PYTHON "import websocket, PIL" "Python 3 with websocket-client and PIL, for the web tests")

set(_web_runner ${CMAKE_CURRENT_LIST_DIR}/web_tests.py)
if(NOT MP_WEB_PYTHON)
    # Said as a failing test rather than a failed configure: the native build stays usable.
    add_test(NAME web_runner_missing
        COMMAND sh -c "echo 'web tests: no python3 with websocket-client and PIL; run tests/web/install-deps.sh' >&2; exit 1")
    set_tests_properties(web_runner_missing PROPERTIES LABELS web)
    return()
endif()

# Each runs one Chromium (SwiftShader draws on the CPU): two processors a test. The runner's own
# limits come first, so a hung page fails with its message rather than CTest's kill.
set(_web_props LABELS web PROCESSORS 2)

# Every driver script, as the native script tests run them, here in script mode, the packs
# fetched on demand over an emulated link: faster than a phone's (2 MB/s, 40 ms; the whole page
# in about 9 s) so the suite stays short, slow enough that every script outruns the packs.
set(_web_script_rate 2000000)
set(_web_script_rtt 40)
file(GLOB _web_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.txt)
foreach(script ${_web_scripts})
    get_filename_component(stem ${script} NAME_WE)
    add_test(NAME web_script_${stem}
        COMMAND ${MP_WEB_PYTHON} ${_web_runner} --root ${MP_WEB_ROOT} --timeout 900
                --rate ${_web_script_rate} --rtt ${_web_script_rtt} script scripts/${stem}.txt)
    set_tests_properties(web_script_${stem} PROPERTIES ${_web_props} TIMEOUT 1000)
endforeach()
# The whole playthrough so too on a first visit over slow 4G (200,000 B/s shared, 150 ms a
# request, about 45 s): it runs to its end and every pack comes once.
add_test(NAME web_script_slow4g COMMAND ${MP_WEB_PYTHON} ${_web_runner} --root ${MP_WEB_ROOT} --timeout 900 slow4g)
set_tests_properties(web_script_slow4g PROPERTIES ${_web_props} TIMEOUT 1000)

foreach(name repeat touch round fingers exit gate reload context-loss photo-context-loss context-storm bands
             band-touch audio live-save storage-full two-tabs no-store damaged-store crafted-links csp
             new-build turn-phone first-tap splash-held loading-retry installed-start saved-sign first-visit offline-replay pack-wait pack-drop child-pace)
    string(REPLACE "-" "_" id ${name})
    add_test(NAME web_${id} COMMAND ${MP_WEB_PYTHON} ${_web_runner} --root ${MP_WEB_ROOT} ${name})
    set_tests_properties(web_${id} PROPERTIES ${_web_props} TIMEOUT 900)
endforeach()

# As a phone: 390 x 844 CSS pixels at the device-pixel ratios phones have.
foreach(ratio 2 3)
    foreach(name touch back-key background)
        string(REPLACE "-" "_" id ${name})
        add_test(NAME web_phone${ratio}_${id}
            COMMAND ${MP_WEB_PYTHON} ${_web_runner} --root ${MP_WEB_ROOT} --phone ${ratio} ${name})
        set_tests_properties(web_phone${ratio}_${id} PROPERTIES ${_web_props} TIMEOUT 900)
    endforeach()
endforeach()
# Script-mode play held for three minutes (the twenty of a long visit are beyond CI's budget): the
# renderer's memory stays flat once warm.
add_test(NAME web_soak COMMAND ${MP_WEB_PYTHON} ${_web_runner} --root ${MP_WEB_ROOT} --minutes 3 soak)
set_tests_properties(web_soak PROPERTIES LABELS "web;soak" PROCESSORS 2 TIMEOUT 600)
