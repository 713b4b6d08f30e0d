# Every generated picture read by both of the engine's PNG codecs, the same pixels from each.
add_executable(decode_pictures_libpng ${CMAKE_CURRENT_LIST_DIR}/decode_pictures.cpp
                                      ${CMAKE_SOURCE_DIR}/engine/render/png/libpng_codec.cpp)
target_link_libraries(decode_pictures_libpng PRIVATE PkgConfig::PNG)
add_executable(decode_pictures_stb ${CMAKE_CURRENT_LIST_DIR}/decode_pictures.cpp
                                   ${CMAKE_SOURCE_DIR}/engine/render/png/stb_codec.cpp
                                   ${CMAKE_SOURCE_DIR}/engine/render/png/fast_zlib.cpp)
foreach(t decode_pictures_libpng decode_pictures_stb)
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(${t} PRIVATE ${MP_WARNINGS})
endforeach()
# stb's single-file headers are not ours to keep warning-free.
set_source_files_properties(${CMAKE_SOURCE_DIR}/engine/render/png/stb_codec.cpp TARGET_DIRECTORY decode_pictures_stb
                            PROPERTIES COMPILE_OPTIONS "-w")
add_test(NAME assets_decode_with_libpng_and_stb
    COMMAND ${CMAKE_COMMAND} -DLIBPNG=$<TARGET_FILE:decode_pictures_libpng> -DSTB=$<TARGET_FILE:decode_pictures_stb>
            -DMANIFEST=${CMAKE_SOURCE_DIR}/tools/assetgen/manifest.txt -DDIR=${MP_ASSET_DIR}
            -P ${CMAKE_CURRENT_LIST_DIR}/same_decoding.cmake)
set_tests_properties(assets_decode_with_libpng_and_stb PROPERTIES LABELS assets)
