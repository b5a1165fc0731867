targetsix_test(engine_ui_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/UiTest.cpp ${CMAKE_CURRENT_LIST_DIR}/TextWrapTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeyboardTest.cpp ${CMAKE_CURRENT_LIST_DIR}/KeyFocusTest.cpp LIBS engine core)

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
targetsix_test(engine_render_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RenderTest.cpp
    LIBS engine core SDL2::SDL2 SDL2_ttf::SDL2_ttf)
