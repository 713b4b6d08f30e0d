# Installs the build into a fresh prefix (with a space in it, as a home folder may have), checks the
# layout, the desktop entry and metainfo by their validators, and that the program and library are
# stripped while the build tree keeps its symbols; runs the installed program from another
# directory (it must take its pictures from its own share/), starts it as the menu would with a
# PATH that lacks its bin/, checks the man page and --help name the same options; then uninstalls
# and checks nothing installed is left.
#   cmake -DBUILD=<build dir> -DPREFIX=<empty dir> -DSCRIPT=<driver script> -DREADELF=<readelf>
#         -P check_install.cmake
# The build's own install_manifest.txt (a developer's last install) is put back afterwards.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}" "${PREFIX}-data" "${PREFIX}-elsewhere")
set(SAVED "${PREFIX}-saved")
include(${CMAKE_CURRENT_LIST_DIR}/../packaging/keep_manifest.cmake)

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
    fail("cmake --install failed: ${rc}")
endif()
set(installed bin/mandapora lib/mandapora/libmandapora.so share/applications/mandapora.desktop
    share/mandapora/assets/MS_bg.png "share/mandapora/assets/music 3.mp3"
    share/icons/hicolor/48x48/apps/mandapora.png share/icons/hicolor/256x256/apps/mandapora.png
    share/icons/hicolor/scalable/apps/mandapora.svg share/metainfo/org.korvel.mandapora.metainfo.xml
    share/man/man6/mandapora.6.gz share/doc/mandapora/copyright)
foreach(f IN LISTS installed)
    if(NOT EXISTS "${PREFIX}/${f}")
        fail("not installed: ${PREFIX}/${f}")
    endif()
endforeach()
file(READ "${PREFIX}/share/icons/hicolor/scalable/apps/mandapora.svg" svg)
if(NOT svg MATCHES "<svg [^>]*viewBox=\"0 0 512 512\"")
    fail("the scalable icon is not a 512-unit SVG")
endif()
# cairo falls back to an embedded bitmap for what SVG cannot say: then it would not scale.
if(svg MATCHES "<image ")
    fail("the scalable icon embeds a bitmap")
endif()

# The validators the desktop and the software centres apply.
foreach(check "appstreamcli;validate;--no-net;${PREFIX}/share/metainfo/org.korvel.mandapora.metainfo.xml"
              "desktop-file-validate;${PREFIX}/share/applications/mandapora.desktop")
    list(GET check 0 tool)
    find_program(tool_path ${tool})
    if(NOT tool_path)
        fail("${tool} is missing (tools/setup.sh test installs it)")
    endif()
    list(POP_FRONT check)
    execute_process(COMMAND ${tool_path} ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    # desktop-file-validate exits 0 on mere hints: any output is a finding.
    if(NOT rc EQUAL 0 OR (tool STREQUAL "desktop-file-validate" AND NOT "${out}${err}" STREQUAL ""))
        fail("${tool} rejects what was installed (${rc}):\n${out}${err}")
    endif()
    unset(tool_path CACHE)
endforeach()

# The menu's Exec names the program itself: unquote it as a launcher does and run it where PATH
# knows nothing of the prefix.
file(STRINGS "${PREFIX}/share/applications/mandapora.desktop" exec_lines REGEX "^Exec=")
list(LENGTH exec_lines n)
if(NOT n EQUAL 1)
    fail("the desktop entry wants one Exec line, has: ${exec_lines}")
endif()
string(REGEX REPLACE "^Exec=" "" exec "${exec_lines}")
string(REPLACE "\\\\" "\\" exec "${exec}")
if(exec MATCHES "^\"(.*)\"$")
    string(REGEX REPLACE "\\\\([\"`$\\\\])" "\\1" exec "${CMAKE_MATCH_1}")
endif()
if(NOT exec STREQUAL "${PREFIX}/bin/mandapora")
    fail("the desktop entry's Exec is not the installed program: ${exec_lines}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=/usr/bin:/bin ${exec} --version
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "^mandapora ")
    fail("the desktop entry's Exec does not start the program (${rc}):\n${out}${err}")
endif()

# Installed: no symbol table, no debug sections. The build tree keeps both for the debugger.
foreach(f "${PREFIX}/bin/mandapora" "${PREFIX}/lib/mandapora/libmandapora.so" "${BUILD}/libmandapora.so")
    execute_process(COMMAND ${READELF} -S --wide ${f} RESULT_VARIABLE rc OUTPUT_VARIABLE sections)
    if(NOT rc EQUAL 0)
        fail("readelf cannot read ${f}")
    endif()
    string(REGEX MATCH "\\.symtab|\\.debug_info" symbols "${sections}")
    if(f STREQUAL "${BUILD}/libmandapora.so")
        if(NOT symbols)
            fail("the build tree's ${f} has lost its symbols")
        endif()
    elseif(symbols)
        fail("${f} is installed unstripped (${symbols})")
    endif()
endforeach()

# --help explains each option its usage names, and the man page documents the same set.
execute_process(COMMAND ${PREFIX}/bin/mandapora --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
execute_process(COMMAND gzip -dc ${PREFIX}/share/man/man6/mandapora.6.gz RESULT_VARIABLE zrc OUTPUT_VARIABLE man)
if(NOT rc EQUAL 0 OR NOT zrc EQUAL 0)
    fail("--help (${rc}) or the man page (${zrc}) cannot be read")
endif()
string(REPLACE "\\-" "-" man "${man}")
string(REGEX MATCHALL "--[a-z][a-z-]*" help_options "${help}")
string(REGEX MATCHALL "--[a-z][a-z-]*" man_options "${man}")
list(REMOVE_DUPLICATES help_options)
list(REMOVE_DUPLICATES man_options)
foreach(o IN LISTS help_options)
    if(NOT help MATCHES "\n  (-[a-z], )?${o}[ \n]")
        fail("--help names ${o} but does not explain it:\n${help}")
    endif()
    if(NOT o IN_LIST man_options)
        fail("the man page does not document ${o}")
    endif()
endforeach()
foreach(o IN LISTS man_options)
    if(NOT o IN_LIST help_options)
        fail("the man page documents ${o}, which --help does not name")
    endif()
endforeach()

file(MAKE_DIRECTORY "${PREFIX}-elsewhere")
execute_process(COMMAND ${PREFIX}/bin/mandapora --headless --script ${SCRIPT} --data-dir ${PREFIX}-data --verbose
                WORKING_DIRECTORY ${PREFIX}-elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    fail("the installed program failed (${rc}):\n${out}${err}")
endif()
string(FIND "${err}" "pictures and sounds from ${PREFIX}/share/mandapora/assets" at)
if(at EQUAL -1)
    fail("the installed program did not take its own pictures:\n${err}")
endif()

# Uninstalling leaves no file behind, nor the game's own folders.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target uninstall
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    fail("the uninstall target failed (${rc}):\n${out}${err}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES false "${PREFIX}/*")
if(left)
    fail("uninstall left files behind: ${left}")
endif()
foreach(d lib/mandapora share/mandapora share/doc/mandapora)
    if(EXISTS "${PREFIX}/${d}")
        fail("uninstall left ${PREFIX}/${d}")
    endif()
endforeach()
fail("")
