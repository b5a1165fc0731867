# The game screen by taps alone. Every script starts from a fresh data folder and the
# seed 2. Most store a level beyond any list, so the puzzle is dealt by the seed whatever
# level lists the build holds (117 from 5 8 4 7 3 50); level1_mode* play the lists themselves.
# Each runs on both virtual-clock backends: the offscreen one draws and is slower, the none
# one takes almost no time a frame, and both must see the solver end on the same frame.
file(GLOB GAME_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/game/*.script)
foreach(script ${GAME_SCRIPTS})
    get_filename_component(name ${script} NAME_WE)
    foreach(backend offscreen none)
        set(test e2e_game_${name})
        if(backend STREQUAL "none")
            set(test ${test}_none)
        endif()
        set(out ${CMAKE_BINARY_DIR}/e2e/${test})
        add_test(NAME ${test}
            COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && SDL_VIDEODRIVER=dummy exec '$<TARGET_FILE:targetsix>' --backend ${backend} --seed 2 --lang en --data-dir '${out}/data' --script '${script}'")
    endforeach()
endforeach()
