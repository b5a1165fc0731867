targetsix_test(engine_lifecycle_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/LifecycleTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SequenceTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/TimeTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SceneExtraTest.cpp
    LIBS engine core)
