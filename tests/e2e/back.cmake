# The back key with something over a screen: it closes the topmost overlay or dialog
# first, one a press, and only then does the screen's own back action. Each script from a
# fresh data folder.
file(GLOB BACK_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/back/*.script)
foreach(script ${BACK_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    set(out ${CMAKE_BINARY_DIR}/e2e/back-${name})
    add_test(NAME e2e_back_${name}
        COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && SDL_VIDEODRIVER=dummy exec '$<TARGET_FILE:targetsix>' --backend offscreen --seed 2 --lang en --data-dir '${out}/data' --script '${script}'")
endforeach()
