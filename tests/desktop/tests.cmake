# The desktop program as a person meets it: a real window on Xvfb, a session bus with a fake
# notification service (tests/desktop/install-deps.sh installs Xvfb and dbus-daemon). Each case of
# window_tests.py is one test; see its cases for what each checks.
pkg_check_modules(MP_X11 IMPORTED_TARGET x11)
pkg_check_modules(MP_GIO IMPORTED_TARGET gio-2.0)
# The desktop host's quitting and window memory, tested in-process too.
target_sources(mandapora_tests PRIVATE ${CMAKE_SOURCE_DIR}/hosts/desktop/finish_work.cpp
                                       ${CMAKE_SOURCE_DIR}/hosts/desktop/window_memory.cpp)
find_program(MP_XVFB Xvfb)
find_program(MP_DBUS_DAEMON dbus-daemon)
mp_system_python(MP_WINDOW_PYTHON "import argparse" "Python 3, for the window tests")
set(MP_WINDOW_CASES save_then_quit notices focus_and_hiding window_memory no_pictures)
if(MP_X11_FOUND AND MP_GIO_FOUND)
    add_executable(x_poke ${CMAKE_CURRENT_LIST_DIR}/x_poke.cpp)
    target_link_libraries(x_poke PRIVATE PkgConfig::MP_X11)
    target_compile_options(x_poke PRIVATE ${MP_WARNINGS})
    add_executable(fake_notifications ${CMAKE_CURRENT_LIST_DIR}/fake_notifications.cpp)
    target_link_libraries(fake_notifications PRIVATE PkgConfig::MP_GIO)
    target_compile_options(fake_notifications PRIVATE ${MP_WARNINGS})
    set(MP_WINDOW_RUN ${MP_WINDOW_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/window_tests.py)
    set(MP_WINDOW_ARGS --poke $<TARGET_FILE:x_poke> --fake $<TARGET_FILE:fake_notifications> --assets ${MP_ASSET_DIR})
endif()
foreach(case ${MP_WINDOW_CASES})
    if(MP_XVFB AND MP_DBUS_DAEMON AND MP_WINDOW_RUN)
        add_test(NAME desktop_window_${case}
            COMMAND ${MP_WINDOW_RUN} ${case} --program $<TARGET_FILE:mandapora> ${MP_WINDOW_ARGS}
                    --work ${CMAKE_CURRENT_BINARY_DIR}/window-${case})
        set_tests_properties(desktop_window_${case} PROPERTIES TIMEOUT 300)
    else()
        add_test(NAME desktop_window_${case}
            COMMAND sh -c "echo 'window tests: no Xvfb, dbus-daemon or X11/GIO headers; run tests/desktop/install-deps.sh' >&2; exit 1")
    endif()
endforeach()

# The asan preset's program in a window: LeakSanitizer passes once the third-party libraries' own
# leaks are suppressed. Built before CTest runs, as for the sanitized monkey; labelled soak with it.
if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize" AND MP_XVFB AND MP_DBUS_DAEMON AND MP_WINDOW_RUN)
    add_test(NAME desktop_window_sanitized
        COMMAND ${MP_WINDOW_RUN} sanitized --program ${CMAKE_SOURCE_DIR}/build/asan/mandapora ${MP_WINDOW_ARGS}
                --suppressions ${CMAKE_CURRENT_LIST_DIR}/lsan.supp --work ${CMAKE_CURRENT_BINARY_DIR}/window-sanitized)
    set_tests_properties(desktop_window_sanitized PROPERTIES TIMEOUT 600 LABELS soak)
endif()

# A display named but not there says so, naming it.
add_test(NAME host_display_not_there
    COMMAND ${CMAKE_COMMAND} "-DCMD=${CMAKE_COMMAND};-E;env;DISPLAY=:77;--unset=WAYLAND_DISPLAY;--unset=SDL_VIDEODRIVER;$<TARGET_FILE:mandapora>;--data-dir;${CMAKE_CURRENT_BINARY_DIR}/nodisplay-data"
            -DEXIT=1 "-DMATCH=^mandapora: cannot open the display :77 \\(DISPLAY\\)" "-DSTDOUT=^$"
            -P ${CMAKE_SOURCE_DIR}/tests/engine/run_host.cmake)
