# tlgen(<target> <out-var>): generated sources of one tlgen target (tl, server, core, tests).
# The file list is fixed at configure time; the generator reruns when a schema or generator
# file changes and rewrites only the files whose content changed.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(TLGEN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/tlgen.py")
set(TLGEN_SCHEMA "${PROJECT_SOURCE_DIR}/tl/schema")
set(TLGEN_OUT "${PROJECT_BINARY_DIR}/generated")

function(tlgen target out_var)
    set(cmd "${Python3_EXECUTABLE}" "${TLGEN_SCRIPT}" --schema "${TLGEN_SCHEMA}" --out "${TLGEN_OUT}"
        --target ${target})
    execute_process(COMMAND ${cmd} --list-inputs OUTPUT_VARIABLE inputs RESULT_VARIABLE rc)
    execute_process(COMMAND ${cmd} --list OUTPUT_VARIABLE names RESULT_VARIABLE rc2 ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0)
        message(FATAL_ERROR "tlgen failed: ${err}")
    endif()
    string(STRIP "${inputs}" inputs)
    string(REPLACE "\n" ";" inputs "${inputs}")
    string(STRIP "${names}" names)
    string(REPLACE "\n" ";" names "${names}")
    list(TRANSFORM names PREPEND "${TLGEN_OUT}/")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${inputs} "${TLGEN_SCHEMA}")
    set(stamp "${TLGEN_OUT}/tlgen-${target}.stamp")
    add_custom_command(
        OUTPUT "${stamp}"
        BYPRODUCTS ${names}
        COMMAND ${cmd}
        COMMAND ${CMAKE_COMMAND} -E touch "${stamp}"
        DEPENDS ${inputs}
        COMMENT "tlgen: generating ${target}"
        VERBATIM)
    add_custom_target(tlgen_${target} DEPENDS "${stamp}")
    set(${out_var} ${names} PARENT_SCOPE)
endfunction()
