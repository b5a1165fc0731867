# The game played and its window handled by keys alone, from the level screen (the menu's
# mode buttons are taps). Every script starts from a fresh data folder and the seed 2; they
# store a level beyond any list, so the puzzle is dealt by the seed: 117 from 5 8 4 7 3 50.
file(GLOB KEYBOARD_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/keyboard/*.script)
foreach(script ${KEYBOARD_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    set(out ${CMAKE_BINARY_DIR}/e2e/keyboard-${name})
    add_test(NAME e2e_keyboard_${name}
        COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && SDL_VIDEODRIVER=dummy exec '$<TARGET_FILE:targetsix>' --backend offscreen --seed 2 --lang en --scene NumbersGameScene --data-dir '${out}/data' --script '${script}'")
endforeach()
