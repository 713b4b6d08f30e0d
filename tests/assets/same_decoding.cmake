# Runs decode_pictures built with libpng and with stb_image; both must read every picture, alike.
#   cmake -DLIBPNG=... -DSTB=... -DMANIFEST=... -DDIR=... -P same_decoding.cmake
foreach(codec LIBPNG STB)
    execute_process(COMMAND ${${codec}} ${MANIFEST} ${DIR} RESULT_VARIABLE rc OUTPUT_VARIABLE out_${codec}
                    ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${codec} decoder failed (${rc}):\n${err}")
    endif()
endforeach()
if(NOT out_LIBPNG STREQUAL out_STB)
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/decoded-libpng.txt "${out_LIBPNG}")
    file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/decoded-stb.txt "${out_STB}")
    message(FATAL_ERROR "libpng and stb_image decode differently: compare "
                        "${CMAKE_CURRENT_BINARY_DIR}/decoded-libpng.txt and decoded-stb.txt")
endif()
string(REGEX MATCHALL "\n" lines "${out_LIBPNG}")
list(LENGTH lines n)
message(STATUS "${n} pictures decode alike with libpng and stb_image")
