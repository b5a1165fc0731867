# Progress a player has earned survives the level picker and the level restore: the
# picker's faulty texts, a board that knows less than this device, and a board's answer
# that arrives after the player has moved to another mode. The board scripts run as
# successive launches on one data folder, the first seeding the easy board with a win.
# A launch closed before its automatic sign-in answered leaves the next one signing in.
# A won line stays as it is until the results screen shows it.
set(PROGRESS_E2E ${CMAKE_CURRENT_LIST_DIR}/progress)
foreach(name picker frozen-after-win)
    set(out ${CMAKE_BINARY_DIR}/e2e/progress-${name})
    add_test(NAME e2e_progress_${name}
        COMMAND sh -c "rm -rf '${out}' && mkdir -p '${out}/data' && cd '${out}' && SDL_VIDEODRIVER=dummy exec '$<TARGET_FILE:targetsix>' --backend offscreen --lang en --data-dir '${out}/data' --script '${PROGRESS_E2E}/${name}.script'")
endforeach()
add_test(NAME e2e_progress_board
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run-scripts.sh $<TARGET_FILE:targetsix> ${CMAKE_BINARY_DIR}/e2e/progress-board
            ${PROGRESS_E2E}/board/1-win-level-10.script
            ${PROGRESS_E2E}/board/2-restore-keeps-a-higher-level.script
            ${PROGRESS_E2E}/board/3-answer-after-a-mode-change.script)
add_test(NAME e2e_progress_quit_before_signin
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/run-scripts.sh $<TARGET_FILE:targetsix> ${CMAKE_BINARY_DIR}/e2e/progress-signin
            ${PROGRESS_E2E}/signin/1-quit-at-once.script ${PROGRESS_E2E}/signin/2-next-launch.script)
