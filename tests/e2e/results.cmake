# The results screen after wins by taps, each script from a fresh data folder: the early
# leave that still pays 10 coins, the level advance with the boards' reports, and the
# screen as it looks in three languages, portrait and landscape (screenshots in
# build/e2e/results-look-<lang>-<size>/).
file(GLOB RESULTS_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/results/*.script)
foreach(script ${RESULTS_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    if(name STREQUAL "look")
        continue()
    endif()
    set(out ${CMAKE_BINARY_DIR}/e2e/results-${name})
    add_test(NAME e2e_results_${name}
        COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}' && cd '${out}' && exec '$<TARGET_FILE:targetsix>' --backend offscreen --lang en --data-dir '${out}/data' --script '${script}'")
endforeach()
foreach(lang en es ru)
    foreach(size 540x960 960x540)
        set(out ${CMAKE_BINARY_DIR}/e2e/results-look-${lang}-${size})
        add_test(NAME e2e_results_look_${lang}_${size}
            COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}' && cd '${out}' && exec '$<TARGET_FILE:targetsix>' --backend offscreen --lang ${lang} --size ${size} --data-dir '${out}/data' --script '${CMAKE_CURRENT_LIST_DIR}/results/look.script'")
    endforeach()
endforeach()
