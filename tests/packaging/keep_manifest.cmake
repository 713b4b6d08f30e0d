# For the scripts that install from a build tree (cmake --install, cpack): the build's own
# install_manifest.txt and install_destdir.txt (a developer's last install, which the uninstall
# target reads) are saved first and put back by fail(), on failure and at the end alike.
#   set(BUILD <build dir>) set(SAVED <scratch dir>) include(keep_manifest.cmake)
#   ... fail("what went wrong") ...   fail("")   # the end: put back, succeed
set(MP_KEPT install_manifest.txt packaging/install_destdir.txt)
file(REMOVE_RECURSE "${SAVED}")
file(MAKE_DIRECTORY "${SAVED}")
foreach(f IN LISTS MP_KEPT)
    if(EXISTS "${BUILD}/${f}")
        file(COPY "${BUILD}/${f}" DESTINATION "${SAVED}")
    endif()
endforeach()

macro(fail what)
    foreach(f IN LISTS MP_KEPT)
        get_filename_component(name "${f}" NAME)
        get_filename_component(dir "${BUILD}/${f}" DIRECTORY)
        file(REMOVE "${BUILD}/${f}")
        if(EXISTS "${SAVED}/${name}")
            file(COPY "${SAVED}/${name}" DESTINATION "${dir}")
        endif()
    endforeach()
    if(NOT "${what}" STREQUAL "")
        message(FATAL_ERROR "${what}")
    endif()
endmacro()
