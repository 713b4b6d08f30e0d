# The JNI contract test: a real JVM, a stand-in org.korvel.cpp.AppActivity compiled from the test
# tree, and the game's bridge in libmandapora, which the stand-in loads as the activity would.
find_package(Java 17 REQUIRED COMPONENTS Development)

set(MP_JNI_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/jni-classes)
set(MP_JNI_JAVA ${CMAKE_CURRENT_LIST_DIR}/java/org/korvel/cpp/AppActivity.java)
add_custom_command(
    OUTPUT ${MP_JNI_CLASSES}/org/korvel/cpp/AppActivity.class
    COMMAND ${CMAKE_COMMAND} -E make_directory ${MP_JNI_CLASSES}
    COMMAND ${Java_JAVAC_EXECUTABLE} -d ${MP_JNI_CLASSES} ${MP_JNI_JAVA}
    DEPENDS ${MP_JNI_JAVA}
    COMMENT "Compiling the stand-in AppActivity")
add_custom_target(mandapora_jni_classes DEPENDS ${MP_JNI_CLASSES}/org/korvel/cpp/AppActivity.class)

add_executable(mandapora_jni_tests
    ${CMAKE_CURRENT_LIST_DIR}/jni_contract.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/game_fixture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../support/traces.cpp)
add_dependencies(mandapora_jni_tests mandapora_jni_classes)
target_compile_options(mandapora_jni_tests PRIVATE ${MP_WARNINGS})
target_include_directories(mandapora_jni_tests SYSTEM PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(mandapora_jni_tests PRIVATE mandapora_lib ${JAVA_JVM_LIBRARY} GTest::gtest GTest::gtest_main)
target_compile_definitions(mandapora_jni_tests PRIVATE
    MP_SOURCE_DIR="${CMAKE_SOURCE_DIR}" MP_ASSET_DIR="${MP_ASSET_DIR}"
    MP_JNI_CLASSES="${MP_JNI_CLASSES}" MP_LIBRARY="$<TARGET_FILE:mandapora_lib>")
get_filename_component(MP_JVM_DIR ${JAVA_JVM_LIBRARY} DIRECTORY)
set_target_properties(mandapora_jni_tests PROPERTIES BUILD_RPATH "$<TARGET_FILE_DIR:mandapora_lib>;${MP_JVM_DIR}")
# The sanitizer options the JVM needs are built into the binary (__asan_default_options).
gtest_discover_tests(mandapora_jni_tests DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_AUDIODRIVER=dummy")
