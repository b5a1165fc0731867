targetsix_test(engine_resources_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ResourcesTest.cpp LIBS engine core)
