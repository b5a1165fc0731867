targetsix_test(engine_smoothdamp_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SmoothDampTest.cpp LIBS engine core)
