# The Debian package: cpack builds it from the build tree, lintian finds no error in it, and its
# unpacked tree plays; under CI as root it is also installed with apt and removed again.
add_test(NAME deb_package_builds_and_plays
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/deb-check
            -DSCRIPT=${MP_HOST_CASES}/title.txt -P ${CMAKE_CURRENT_LIST_DIR}/check_deb.cmake)
# cpack's install rewrites the build's install_manifest.txt, as the install test's does.
set_tests_properties(deb_package_builds_and_plays PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300
    RESOURCE_LOCK install_manifest LABELS packaging)
