targetsix_test(engine_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiTest.cpp LIBS engine core)
