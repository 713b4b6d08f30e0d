# Installs the build into a fresh prefix, checks the layout, then runs the installed program from
# another directory and checks it took its pictures from its own share/ folder.
#   cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -DSCRIPT=<driver script> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f bin/mandapora lib/mandapora/libmandapora.so share/applications/mandapora.desktop
          share/mandapora/assets/MS_bg.png share/mandapora/assets/music\ 3.mp3
          share/icons/hicolor/48x48/apps/mandapora.png share/icons/hicolor/256x256/apps/mandapora.png)
    if(NOT EXISTS ${PREFIX}/${f})
        message(FATAL_ERROR "not installed: ${PREFIX}/${f}")
    endif()
endforeach()
file(READ ${PREFIX}/share/applications/mandapora.desktop entry)
foreach(line "Exec=mandapora" "Icon=mandapora" "Type=Application")
    if(NOT entry MATCHES "${line}")
        message(FATAL_ERROR "the desktop entry has no ${line}")
    endif()
endforeach()
file(MAKE_DIRECTORY ${PREFIX}/elsewhere)
execute_process(COMMAND ${PREFIX}/bin/mandapora --headless --script ${SCRIPT} --data-dir ${PREFIX}/data --verbose
                WORKING_DIRECTORY ${PREFIX}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the installed program failed (${rc}):\n${out}${err}")
endif()
if(NOT err MATCHES "pictures and sounds from ${PREFIX}/share/mandapora/assets")
    message(FATAL_ERROR "the installed program did not take its own pictures:\n${err}")
endif()
