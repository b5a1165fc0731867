# The results screen after wins by taps, each script from a fresh data folder: the early
# leave that still shows all 10 coins, the back key in the pause before the screen (the
# win is kept), the level advance with the boards' reports, and the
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
# A device language starts the game in its own language only for some languages, so each
# run's script stores the language first.
set(LOOK_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/results/look.script)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LOOK_SCRIPT})
file(READ ${LOOK_SCRIPT} LOOK_STEPS)
foreach(lang en es ru)
    set(look ${CMAKE_BINARY_DIR}/e2e/look-${lang}.script)
    file(WRITE ${look} "pref-string IDIOMA ${lang}\n${LOOK_STEPS}")
    foreach(size 540x960 960x540)
        set(out ${CMAKE_BINARY_DIR}/e2e/results-look-${lang}-${size})
        add_test(NAME e2e_results_look_${lang}_${size}
            COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}' && cd '${out}' && exec '$<TARGET_FILE:targetsix>' --backend offscreen --lang ${lang} --size ${size} --data-dir '${out}/data' --script '${look}'")
    endforeach()
endforeach()
# Two launches on one data folder: closing the game during the coin burst still pays.
add_test(NAME e2e_results_quit_during_burst
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run-scripts.sh $<TARGET_FILE:targetsix> ${CMAKE_BINARY_DIR}/e2e/results-quit-during-burst
            ${CMAKE_CURRENT_LIST_DIR}/results/relaunch/1-quit-during-burst.script
            ${CMAKE_CURRENT_LIST_DIR}/results/relaunch/2-next-launch.script)
