# A GL that cannot build its shader stops the host with a message, never a silent fallback.
add_test(NAME render_broken_shader_exits
    COMMAND ${CMAKE_COMMAND}
        "-DCMD=$<TARGET_FILE:mandapora>;--headless;--script;${CMAKE_CURRENT_LIST_DIR}/wait.txt;--assets;${CMAKE_CURRENT_LIST_DIR};--data-dir;${CMAKE_CURRENT_BINARY_DIR}/broken-shader-data"
        -DCODE=1 "-DMATCH=shader failed to compile"
        -P ${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
set_tests_properties(render_broken_shader_exits PROPERTIES ENVIRONMENT "MP_GL_BREAK_SHADER=1;SDL_AUDIODRIVER=dummy")

# The desktop host's event translation runs in-process without a window.
target_sources(mandapora_tests PRIVATE ${CMAKE_SOURCE_DIR}/hosts/desktop/desktop_events.cpp
                                       ${CMAKE_SOURCE_DIR}/hosts/desktop/window_shape.cpp
                                       ${CMAKE_SOURCE_DIR}/hosts/desktop/notifier.cpp)
target_link_libraries(mandapora_tests PRIVATE PkgConfig::NOTIFY)

# Without GL the headless host says so once and runs on the null renderer; a shot then fails
# plainly instead of writing a blank picture.
add_test(NAME render_no_gl_falls_back
    COMMAND ${CMAKE_COMMAND}
        "-DCMD=$<TARGET_FILE:mandapora>;--headless;--script;${CMAKE_CURRENT_LIST_DIR}/wait.txt;--assets;${CMAKE_CURRENT_LIST_DIR};--data-dir;${CMAKE_CURRENT_BINARY_DIR}/no-gl-data"
        -DCODE=0 "-DMATCH=drawing with the null renderer" -DONCE=1
        -P ${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
add_test(NAME render_no_gl_shot_fails
    COMMAND ${CMAKE_COMMAND}
        "-DCMD=$<TARGET_FILE:mandapora>;--headless;--script;${CMAKE_CURRENT_LIST_DIR}/shot.txt;--assets;${CMAKE_CURRENT_LIST_DIR};--data-dir;${CMAKE_CURRENT_BINARY_DIR}/no-gl-shot-data"
        -DCODE=1 "-DMATCH=null renderer has no pixels"
        -P ${CMAKE_CURRENT_LIST_DIR}/expect_exit.cmake)
set_tests_properties(render_no_gl_falls_back render_no_gl_shot_fails PROPERTIES ENVIRONMENT "MP_NO_GL=1;SDL_AUDIODRIVER=dummy")

# The fast zlib stream of the web build's PNG writer is checked against zlib's own inflater.
find_package(ZLIB REQUIRED)
target_link_libraries(mandapora_tests PRIVATE ZLIB::ZLIB)

# The notifier inside a session bus of its own, where no notification service runs.
find_program(MP_DBUS_RUN_SESSION dbus-run-session)
if(MP_DBUS_RUN_SESSION)
    add_test(NAME notifier_on_a_bus_without_service
        COMMAND ${MP_DBUS_RUN_SESSION} -- $<TARGET_FILE:mandapora_tests>
                --gtest_filter=Notifier.WithoutANotificationServiceOneLogLineAndNoWait)
    set_tests_properties(notifier_on_a_bus_without_service PROPERTIES TIMEOUT 60)
endif()

# Every screen at its heaviest moment looks the same drawn only where its pictures and canvases
# show anything as drawn whole.
mp_system_python(MP_PLAIN_PYTHON "import zlib" "Python 3, for comparing shots")
add_test(NAME render_heaviest_moments_same_pixels
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:mandapora> -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/heaviest_moments.txt
            -DASSETS=${MP_ASSET_DIR} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/heaviest-moments -DPYTHON=${MP_PLAIN_PYTHON}
            -DCOMPARE=${CMAKE_CURRENT_LIST_DIR}/compare_shots.py -P ${CMAKE_CURRENT_LIST_DIR}/same_pixels.cmake)
set_tests_properties(render_heaviest_moments_same_pixels PROPERTIES TIMEOUT 300)
