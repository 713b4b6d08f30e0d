# `cmake --build BUILD --target uninstall`: removes every file the last `cmake --install` of BUILD
# wrote (its install_manifest.txt), then the game's own folders once they are empty. Folders it
# shares with other programs (bin/, share/applications/, the icon theme's) stay. cpack's install
# counts as the last one too, into its staging tree under DESTDIR, which install_destdir.txt
# records: the manifest's /usr paths are that tree's, never the system's.
#   cmake -DMANIFEST=<build>/install_manifest.txt -DDESTDIR_FILE=<build>/packaging/install_destdir.txt
#         -P uninstall.cmake
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "nothing to uninstall: no ${MANIFEST} (it is written by cmake --install)")
endif()
set(destdir "")
if(EXISTS "${DESTDIR_FILE}")
    file(READ "${DESTDIR_FILE}" destdir)
endif()
file(STRINGS "${MANIFEST}" listed)
set(files "")
foreach(f IN LISTS listed)
    list(APPEND files "${destdir}${f}")
endforeach()
set(own_dirs "")
foreach(f IN LISTS files)
    if(IS_SYMLINK "${f}" OR EXISTS "${f}")
        message(STATUS "Removing ${f}")
        file(REMOVE "${f}")
        if(IS_SYMLINK "${f}" OR EXISTS "${f}")
            message(FATAL_ERROR "could not remove ${f}")
        endif()
    endif()
    # The folders named for the game, and everything below them.
    if(f MATCHES "^(.*/(lib|share|share/doc)/mandapora)/")
        list(APPEND own_dirs "${CMAKE_MATCH_1}")
    endif()
endforeach()
list(REMOVE_DUPLICATES own_dirs)
foreach(d IN LISTS own_dirs)
    file(GLOB_RECURSE left LIST_DIRECTORIES false "${d}/*")
    if(left)
        message(STATUS "Keeping ${d}: it holds files the install did not write")
    else()
        file(REMOVE_RECURSE "${d}")
    endif()
endforeach()
file(REMOVE "${MANIFEST}" "${DESTDIR_FILE}")
