find_package(SDL2 CONFIG REQUIRED)
targetsix_test(engine_services_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/DeviceTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ClipboardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ScreenTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ApplicationTest.cpp
    LIBS engine core SDL2::SDL2)
