# The Python modules the build and the tests use come from Debian's packages, so the system
# interpreter is preferred over whatever python3 is first on PATH.
# mp_system_python(VAR "import a, b" "what it is for"): VAR names the first interpreter that can
# run the import line, cached; left unset when none can.
function(mp_system_python var import_line doc)
    if(${var})
        return()
    endif()
    find_program(_mp_path_python python3)
    foreach(_py /usr/bin/python3 ${_mp_path_python})
        if(EXISTS "${_py}")
            execute_process(COMMAND "${_py}" -c "${import_line}"
                            RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
            if(_rc EQUAL 0)
                set(${var} "${_py}" CACHE FILEPATH "${doc}")
                return()
            endif()
        endif()
    endforeach()
endfunction()
