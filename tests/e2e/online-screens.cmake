# The service's screens in real games against redis-server and targetsix-services: labels
# readable at 1280x720 in all ten languages; screenshots at phone sizes.
targetsix_test(e2e_online_screens_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OnlineScreensWideTest.cpp
    LIBS platform targetsix_local_front targetsix_local_redis nlohmann_json::nlohmann_json LABELS online e2e)
target_compile_definitions(e2e_online_screens_tests PRIVATE TARGETSIX_BINARY="$<TARGET_FILE:targetsix>"
    TARGETSIX_SERVICES="$<TARGET_FILE:targetsix-services>" TARGETSIX_RESOURCES_DIR="${PROJECT_SOURCE_DIR}/resources"
    TARGETSIX_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/wide-online/online_screens.script"
    TARGETSIX_BUILD_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(e2e_online_screens_tests targetsix targetsix-services)
