# The purse against the stored progress while the real game is killed with SIGKILL during
# its gifts and its win, at least fifty times in each coin burst.
find_package(SQLite3 REQUIRED)
targetsix_test(e2e_rewards_kill_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RewardsKillTest.cpp
    LIBS SQLite::SQLite3 LABELS slow)
target_compile_definitions(e2e_rewards_kill_tests PRIVATE TARGETSIX_BINARY="$<TARGET_FILE:targetsix>")
add_dependencies(e2e_rewards_kill_tests targetsix)
if(TARGETSIX_SANITIZE)
    target_compile_definitions(e2e_rewards_kill_tests PRIVATE TARGETSIX_SANITIZED)
endif()
