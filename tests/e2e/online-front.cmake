# Two real games on the online services as deployed (Redis, targetsix-services, nginx with
# TLS): ranks that show each other's wins, and an outage behind the front that loses nothing.
find_package(SQLite3 REQUIRED)
targetsix_test(e2e_online_front_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineFrontTest.cpp
    LIBS SQLite::SQLite3 targetsix_local_front nlohmann_json::nlohmann_json LABELS online e2e slow)
target_compile_definitions(e2e_online_front_tests PRIVATE TARGETSIX_BINARY="$<TARGET_FILE:targetsix>"
    TARGETSIX_SERVICES="$<TARGET_FILE:targetsix-services>" TARGETSIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources")
add_dependencies(e2e_online_front_tests targetsix targetsix-services)
