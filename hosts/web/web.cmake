# The page: engine, game and the web host compiled by Debian's emcc into MP_WEB_OUT (build/web/):
# index.html, mandapora.js, mandapora.wasm, mandapora.data (the assets), the manifest, the
# service worker, the icons and the driver scripts. No emcc ports: nothing is downloaded.
#
#   cmake --preset web && cmake --build --preset web      (tools/setup.sh web-build does both)

if(NOT MP_WEB_OUT)
    set(MP_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web)
endif()
set(MP_ASSET_DIR ${CMAKE_SOURCE_DIR}/assets CACHE PATH "The generated pictures and sounds (the native build makes them)")
if(NOT EXISTS ${MP_ASSET_DIR})
    message(FATAL_ERROR "no assets in ${MP_ASSET_DIR}: build the native `assets` target first (tools/setup.sh web-build does)")
endif()

# emcc's JS optimiser needs acorn, which Debian's node-acorn installs here.
if(NOT MP_NODE_PATH)
    set(MP_NODE_PATH /usr/share/nodejs)
endif()
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=${MP_NODE_PATH})

# app/bridge.cpp names the JNI types of its exported entry points: the JDK's headers serve.
set(MP_JNI_INCLUDE "")
foreach(home $ENV{JAVA_HOME} /usr/lib/jvm/default-java /usr/lib/jvm/java-17-openjdk-amd64)
    if(EXISTS ${home}/include/jni.h)
        set(MP_JNI_INCLUDE ${home}/include ${home}/include/linux)
        break()
    endif()
endforeach()
if(NOT MP_JNI_INCLUDE)
    find_program(MP_JAVAC javac REQUIRED)
    file(REAL_PATH ${MP_JAVAC} MP_JAVAC_REAL)
    get_filename_component(MP_JAVA_HOME ${MP_JAVAC_REAL} DIRECTORY)
    get_filename_component(MP_JAVA_HOME ${MP_JAVA_HOME} DIRECTORY)
    set(MP_JNI_INCLUDE ${MP_JAVA_HOME}/include ${MP_JAVA_HOME}/include/linux)
endif()
# stb_image from Debian's libstb-dev, seen alone (the rest of /usr/include is the host's libc).
set(MP_STB_INCLUDE ${CMAKE_BINARY_DIR}/stb-include)
file(MAKE_DIRECTORY ${MP_STB_INCLUDE})
if(NOT EXISTS ${MP_STB_INCLUDE}/stb)
    file(CREATE_LINK /usr/include/stb ${MP_STB_INCLUDE}/stb SYMBOLIC)
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(MP_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

# Engine and game as they are, less the native-only backends (SDL2_mixer, the JVM, EGL, libpng).
file(GLOB_RECURSE MP_LIB_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/app/*.cpp
    ${CMAKE_SOURCE_DIR}/screens/*.cpp ${CMAKE_SOURCE_DIR}/activities/*.cpp)
list(FILTER MP_LIB_SOURCES EXCLUDE REGEX "/audio/sdl/|/jni/jvm/|/gl/gl_headless\\.cpp$|/png/libpng_codec\\.cpp$")
add_library(mandapora_web_lib STATIC ${MP_LIB_SOURCES})
target_include_directories(mandapora_web_lib PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(mandapora_web_lib SYSTEM PRIVATE ${MP_JNI_INCLUDE} ${MP_STB_INCLUDE})
target_compile_options(mandapora_web_lib PRIVATE ${MP_WARNINGS})
# Each web backend's JS library (emcc's --js-library) lies beside the C++ that calls it, named
# *_library.js, and goes to the link of whatever links the engine. SHELL: keeps each flag with
# its file (repeated flags would be folded).
file(GLOB_RECURSE MP_ENGINE_JS_LIBRARIES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*_library.js)
foreach(lib ${MP_ENGINE_JS_LIBRARIES})
    target_link_options(mandapora_web_lib INTERFACE "SHELL:--js-library ${lib}")
endforeach()

# The host: the web loop and events, plus the shared host code and the headless script driver.
file(GLOB MP_WEB_HOST_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/hosts/host_common.cpp
    ${CMAKE_SOURCE_DIR}/hosts/headless/script_driver.cpp
    ${CMAKE_SOURCE_DIR}/hosts/headless/monkey.cpp
    ${CMAKE_SOURCE_DIR}/hosts/headless/frame_times.cpp
    ${CMAKE_SOURCE_DIR}/hosts/web/*.cpp)
add_executable(mandapora ${MP_WEB_HOST_SOURCES})
target_compile_options(mandapora PRIVATE ${MP_WARNINGS})
# The whole archive: the game's scenes register themselves from static initialisers.
target_link_libraries(mandapora PRIVATE -Wl,--whole-archive mandapora_web_lib -Wl,--no-whole-archive)
target_include_directories(mandapora PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(mandapora PRIVATE MP_VERSION="${PROJECT_VERSION}")
set_target_properties(mandapora PROPERTIES
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${MP_WEB_OUT})

set(MP_WEB_DIR ${CMAKE_SOURCE_DIR}/hosts/web)
file(GLOB_RECURSE MP_ASSET_FILES CONFIGURE_DEPENDS ${MP_ASSET_DIR}/*)
target_link_options(mandapora PRIVATE
    -sENVIRONMENT=web
    -sMIN_WEBGL_VERSION=1 -sMAX_WEBGL_VERSION=1 -lGL
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
    -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0
    "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','cwrap','UTF8ToString','addRunDependency','removeRunDependency']"
    # The host's own calls to the page; the engine brings its backends' libraries.
    --js-library ${MP_WEB_DIR}/page_library.js)
set_property(TARGET mandapora APPEND PROPERTY LINK_DEPENDS
    ${MP_WEB_DIR}/page_library.js ${MP_ENGINE_JS_LIBRARIES})

# The assets as packs, in the order a child meets them (tools/packs/packs.py), from what each
# scene states (the native build's scene_facts.txt) and what its sources name.
set(MP_SCENE_FACTS ${CMAKE_SOURCE_DIR}/build/default/scene_facts.txt CACHE FILEPATH
    "What each scene states (the native build's scene_facts target writes it)")
file(GLOB_RECURSE MP_GAME_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/app/*.[ch]* ${CMAKE_SOURCE_DIR}/screens/*.[ch]* ${CMAKE_SOURCE_DIR}/activities/*.[ch]*)
find_program(MP_PYTHON3 python3 REQUIRED)
add_custom_command(
    OUTPUT ${MP_WEB_OUT}/packs.txt
    COMMAND ${MP_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/packs/packs.py --facts ${MP_SCENE_FACTS}
            --assets ${MP_ASSET_DIR} --source ${CMAKE_SOURCE_DIR} --out ${MP_WEB_OUT}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/packs/packs.py ${MP_SCENE_FACTS} ${MP_ASSET_FILES} ${MP_GAME_SOURCES}
    COMMENT "The asset packs"
    VERBATIM)

# The picture decoder's worker: the game's PNG decoder as a module of its own, and the script
# the page starts it with (beside the engine's side of it).
set(MP_WEB_WORKER_SCRIPT ${CMAKE_SOURCE_DIR}/engine/render/web/decoder-worker.js)
add_executable(mandapora-decoder
    ${CMAKE_SOURCE_DIR}/hosts/web/decoder_worker.cpp ${CMAKE_SOURCE_DIR}/engine/render/picture_work.cpp
    ${CMAKE_SOURCE_DIR}/engine/render/image.cpp
    ${CMAKE_SOURCE_DIR}/engine/render/png/stb_codec.cpp ${CMAKE_SOURCE_DIR}/engine/render/png/fast_zlib.cpp
    ${CMAKE_SOURCE_DIR}/engine/base/files.cpp ${CMAKE_SOURCE_DIR}/engine/base/log.cpp)
target_include_directories(mandapora-decoder PRIVATE ${CMAKE_SOURCE_DIR})
target_include_directories(mandapora-decoder SYSTEM PRIVATE ${MP_STB_INCLUDE})
target_compile_options(mandapora-decoder PRIVATE ${MP_WARNINGS})
set_target_properties(mandapora-decoder PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${MP_WEB_OUT})
target_link_options(mandapora-decoder PRIVATE
    -sENVIRONMENT=worker -sALLOW_MEMORY_GROWTH=1 --no-entry
    "-sEXPORTED_FUNCTIONS=['_mp_worker_run','_malloc','_free']")

# The game's own icons (the asset generator draws them for the desktop too).
set(MP_WEB_ICONS mandapora-icon-128.png mandapora-icon-192.png mandapora-icon-256.png mandapora-icon-512.png
                 mandapora-icon-maskable-192.png mandapora-icon-maskable-512.png)
list(TRANSFORM MP_WEB_ICONS PREPEND ${MP_WEB_OUT}/ OUTPUT_VARIABLE MP_WEB_ICON_FILES)
foreach(icon ${MP_WEB_ICONS})
    add_custom_command(
        OUTPUT ${MP_WEB_OUT}/${icon}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${MP_ASSET_DIR}/${icon} ${MP_WEB_OUT}/${icon}
        DEPENDS ${MP_ASSET_DIR}/${icon}
        VERBATIM)
endforeach()

# Precompressed copies (page.cmake): Debian's gzip and brotli.
find_program(MP_GZIP gzip REQUIRED)
find_program(MP_BROTLI brotli REQUIRED)

# The static files beside it; the service worker's cache is named after what it caches.
file(GLOB MP_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/scripts/*.txt)
file(GLOB MP_WEB_STATIC CONFIGURE_DEPENDS ${MP_WEB_DIR}/page/*)
add_custom_command(
    OUTPUT ${MP_WEB_OUT}/sw.js ${MP_WEB_OUT}/page.stamp
    COMMAND ${CMAKE_COMMAND} -DPAGE_SRC=${MP_WEB_DIR}/page -DOUT=${MP_WEB_OUT}
            "-DSCRIPTS=${MP_SCRIPTS}" "-DCOPY=${MP_WEB_WORKER_SCRIPT}" "-DEXTRA=${MP_WEB_ICONS}"
            -DGZIP=${MP_GZIP} -DBROTLI=${MP_BROTLI}
            -P ${MP_WEB_DIR}/page.cmake
    DEPENDS mandapora mandapora-decoder ${MP_WEB_STATIC} ${MP_WEB_WORKER_SCRIPT} ${MP_SCRIPTS}
            ${MP_WEB_DIR}/page.cmake ${MP_WEB_ICON_FILES} ${MP_WEB_OUT}/packs.txt
    COMMENT "The page's static files and service worker"
    VERBATIM)
add_custom_target(web_page ALL DEPENDS ${MP_WEB_OUT}/sw.js ${MP_WEB_OUT}/page.stamp)
