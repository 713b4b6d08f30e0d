# The Debian package: cpack builds it from the build tree, lintian finds no error in it, and its
# unpacked tree plays; under CI as root it is also installed with apt and removed again.
add_test(NAME deb_package_builds_and_plays
    COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/deb-check
            -DSCRIPT=${MP_HOST_CASES}/title.txt -P ${CMAKE_CURRENT_LIST_DIR}/check_deb.cmake)
# cpack's install rewrites the build's install_manifest.txt, as the install test's does.
set_tests_properties(deb_package_builds_and_plays PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy" TIMEOUT 300
    RESOURCE_LOCK install_manifest LABELS packaging)

# Playing's build on a machine without a JDK, GoogleTest or Google Benchmark (find_package told
# they are not there): it configures, has the program and the pictures to build, no test
# target, nothing compiled against the JDK, and the bridge compiles without jni.h.
add_test(NAME play_build_needs_no_jdk_or_test_packages
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/play-build
            -DGENERATOR=${CMAKE_GENERATOR} -P ${CMAKE_CURRENT_LIST_DIR}/check_play_build.cmake)
set_tests_properties(play_build_needs_no_jdk_or_test_packages PROPERTIES TIMEOUT 120 LABELS packaging)
