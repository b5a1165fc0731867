# The daily puzzle: the same puzzle in every installation on one date, and its counted
# attempt over launches with the clock moved.
set(DAILY_E2E ${CMAKE_CURRENT_SOURCE_DIR}/daily)
add_test(NAME e2e_daily_same_puzzle
    COMMAND sh ${DAILY_E2E}/same-puzzle.sh $<TARGET_FILE:targetsix> ${CMAKE_BINARY_DIR}/e2e/daily-same-puzzle
            ${DAILY_E2E}/open-todays-puzzle.script)
add_test(NAME e2e_daily_attempts
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/run-scripts.sh $<TARGET_FILE:targetsix> ${CMAKE_BINARY_DIR}/e2e/daily-attempts
            ${DAILY_E2E}/first-day.script ${DAILY_E2E}/clock-back.script ${DAILY_E2E}/next-day.script)
