# Configures SOURCE into OUT as a machine with only playing's packages would: the JDK, GoogleTest
# and Google Benchmark not found. Then checks what that build would make.
#   cmake -DSOURCE=<source> -DOUT=<scratch build dir> -DGENERATOR=Ninja -P check_play_build.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${OUT} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON -DCMAKE_DISABLE_FIND_PACKAGE_Java=ON
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
                        -DMP_ASSET_DIR=${OUT}/assets
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "without the JDK and the test packages the build does not configure (${rc}):\n${out}${err}")
endif()
if(NOT out MATCHES "JVM backend OFF, tests OFF, benchmarks OFF")
    message(FATAL_ERROR "the build did not leave out what needs the missing packages:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${OUT} -- -t targets all OUTPUT_VARIABLE targets RESULT_VARIABLE rc)
foreach(t mandapora assets)
    if(NOT targets MATCHES "(^|\n)${t}: ")
        message(FATAL_ERROR "the build has no target ${t} (${rc})")
    endif()
endforeach()
if(targets MATCHES "(^|\n)(mandapora_tests|mandapora_jni_tests|engine_bench): ")
    message(FATAL_ERROR "the build still has ${CMAKE_MATCH_2}, which needs a package playing does not")
endif()
file(READ ${OUT}/build.ninja rules)
if(rules MATCHES "[^\n]*/usr/lib/jvm[^\n]*")
    message(FATAL_ERROR "something is still compiled against the JDK:\n${CMAKE_MATCH_0}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${OUT} --target CMakeFiles/mandapora_lib.dir/app/bridge.cpp.o
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the bridge does not compile without the JDK (${rc}):\n${out}${err}")
endif()
file(REMOVE_RECURSE "${OUT}")
