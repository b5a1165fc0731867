# Writes the case-mapping table with TOOL into WORK and compares it with COMMITTED.
execute_process(COMMAND ${TOOL} --output ${WORK} RESULT_VARIABLE written)
if(NOT written EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed (${written})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK} ${COMMITTED} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    execute_process(COMMAND diff -u ${COMMITTED} ${WORK})
    message(FATAL_ERROR "${COMMITTED} is not what the generator writes from this ICU; "
                        "rewrite it with: targetsix-casemap --output ${COMMITTED}")
endif()
