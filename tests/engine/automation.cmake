targetsix_test(engine_automation_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/AutomationTest.cpp LIBS engine core)
