targetsix_test(engine_appinfo_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/AppInfoTest.cpp LIBS engine core)
target_compile_definitions(engine_appinfo_tests PRIVATE TARGETSIX_EXPECTED_VERSION="${PROJECT_VERSION}")
