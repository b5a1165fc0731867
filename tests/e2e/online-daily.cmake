# Two real games solve the same day's puzzle on Redis and targetsix-services, and each sees
# its rank of the day on the statistics screen.
find_package(SQLite3 REQUIRED)
targetsix_test(e2e_online_daily_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineDailyTest.cpp
    LIBS SQLite::SQLite3 targetsix_local_front targetsix_local_redis puzzle core nlohmann_json::nlohmann_json
    LABELS online e2e)
target_compile_definitions(e2e_online_daily_tests PRIVATE TARGETSIX_BINARY="$<TARGET_FILE:targetsix>"
    TARGETSIX_SERVICES="$<TARGET_FILE:targetsix-services>" TARGETSIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
add_dependencies(e2e_online_daily_tests targetsix targetsix-services)
