# The game played and its window handled by keys alone. Every script starts from a fresh
# data folder and the seed 2. Those named menu_* start on the menu and run in a portrait
# and a landscape window (the focus moves over either layout); the others start on the
# level screen and store a level beyond any list, so the puzzle is dealt by the seed: 117
# from 5 8 4 7 3 50.
file(GLOB KEYBOARD_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/keyboard/*.script)
foreach(script ${KEYBOARD_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    if(name MATCHES "^menu_")
        set(runs 540x960 1280x720)
    else()
        set(runs game)
    endif()
    foreach(run ${runs})
        if(run STREQUAL "game")
            set(test e2e_keyboard_${name})
            set(start "--scene NumbersGameScene")
            set(out ${CMAKE_BINARY_DIR}/e2e/keyboard-${name})
        else()
            set(test e2e_keyboard_${name}_${run})
            set(start "--size ${run}")
            set(out ${CMAKE_BINARY_DIR}/e2e/keyboard-${name}-${run})
        endif()
        add_test(NAME ${test}
            COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && SDL_VIDEODRIVER=dummy exec '$<TARGET_FILE:targetsix>' --backend offscreen --seed 2 --lang en ${start} --data-dir '${out}/data' --script '${script}'")
    endforeach()
endforeach()
