# Run by `cmake --install` (and so by cpack): the files whose contents depend on where the game is
# installed, or that Debian wants compressed. Given by the build: MP_PACKAGING_DIR (the configured
# man page and changelog), MP_DESKTOP_ENTRY (the desktop entry with a bare `Exec=mandapora`).
#
# The menu's Exec names the installed program by its absolute path, so the entry works whatever
# PATH the desktop session has (~/.local/bin is often not on it).
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/mandapora")
# The desktop entry's quoting: reserved characters ask for double quotes, inside which " ` $ \
# take a backslash; then the string value's own escape doubles each backslash, and % is %%.
set(exec "${program}")
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")

file(READ "${MP_DESKTOP_ENTRY}" entry)
string(REGEX REPLACE "\nExec=mandapora\n" "\nExec=${exec}\n" configured "${entry}")
if(configured STREQUAL entry)
    message(FATAL_ERROR "${MP_DESKTOP_ENTRY} has no 'Exec=mandapora' line to point at ${program}")
endif()
file(WRITE "${MP_PACKAGING_DIR}/mandapora.desktop" "${configured}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${MP_PACKAGING_DIR}/mandapora.desktop")

# gzip -n: no name or time in the header, so the same sources give the same package.
foreach(f mandapora.6 changelog)
    execute_process(COMMAND gzip -9nc "${MP_PACKAGING_DIR}/${f}"
                    OUTPUT_FILE "${MP_PACKAGING_DIR}/${f}.gz" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip ${MP_PACKAGING_DIR}/${f} failed: ${rc}")
    endif()
endforeach()
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man6" TYPE FILE
     FILES "${MP_PACKAGING_DIR}/mandapora.6.gz")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/mandapora" TYPE FILE
     FILES "${MP_PACKAGING_DIR}/changelog.gz")

# install_manifest.txt lists the paths without DESTDIR; the uninstall step needs it to know where
# the files went (a package's staging tree, for cpack, never the system's /usr).
file(WRITE "${MP_PACKAGING_DIR}/install_destdir.txt" "$ENV{DESTDIR}")
