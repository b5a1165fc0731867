# The notification dialog and the rate-us prompt of the menu: the game against
# targetsix-notify, both started by the test, over several starts on one data folder.
find_package(SQLite3 REQUIRED)
targetsix_test(e2e_notifications_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/NotificationsTest.cpp
    LIBS engine core SQLite::SQLite3 LABELS e2e)
target_compile_definitions(e2e_notifications_tests PRIVATE TARGETSIX_BINARY="$<TARGET_FILE:targetsix>"
    TARGETSIX_NOTIFY="$<TARGET_FILE:targetsix-notify>" TARGETSIX_VERSION="${PROJECT_VERSION}" TARGETSIX_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(e2e_notifications_tests targetsix targetsix-notify)
