# The daily gift over three launches and the rewarded video from the menu.
set(COINS_E2E ${CMAKE_CURRENT_SOURCE_DIR}/coins)
function(coins_e2e name)
    add_test(NAME e2e_coins_${name}
        COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/run-scripts.sh $<TARGET_FILE:targetsix>
                ${CMAKE_BINARY_DIR}/e2e/coins-${name} ${ARGN})
endfunction()
coins_e2e(daily_gift ${COINS_E2E}/daily-first-launch.script ${COINS_E2E}/daily-next-day.script
          ${COINS_E2E}/daily-same-day.script)
coins_e2e(daily_clock_far_ahead ${COINS_E2E}/daily-clock-far-ahead.script ${COINS_E2E}/daily-clock-set-right.script
          ${COINS_E2E}/daily-clock-next-day.script)
coins_e2e(video_watched ${COINS_E2E}/video-watched.script)
coins_e2e(video_skipped ${COINS_E2E}/video-skipped.script)
coins_e2e(video_load_fails --stand-in ads-fail-loads ${COINS_E2E}/video-load-fails.script)
