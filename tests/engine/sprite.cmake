targetsix_test(engine_sprite_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/SpriteTest.cpp LIBS engine core)
