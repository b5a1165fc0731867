# Real games against redis-server and targetsix-services: wins queued while the service is
# down, then delivered through SIGKILLs at random moments, each exactly once.
find_package(SQLite3 REQUIRED)
targetsix_test(e2e_online_outbox_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineOutboxTest.cpp
    LIBS SQLite::SQLite3 targetsix_local_redis nlohmann_json::nlohmann_json LABELS online e2e slow)
target_compile_definitions(e2e_online_outbox_tests PRIVATE TARGETSIX_BINARY="$<TARGET_FILE:targetsix>"
    TARGETSIX_SERVICES="$<TARGET_FILE:targetsix-services>" TARGETSIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
add_dependencies(e2e_online_outbox_tests targetsix targetsix-services)
