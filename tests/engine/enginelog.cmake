targetsix_test(engine_log_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/EngineLogTest.cpp LIBS engine core)
