targetsix_test(engine_image_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageTest.cpp LIBS engine core)
