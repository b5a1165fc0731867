# The desktop around the game: the window's focus and placement, the XDG folders.
targetsix_test(engine_window_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/WindowTest.cpp LIBS engine core)
# A process of its own: the folders are decided once per process.
targetsix_test(engine_datadir_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DataDirTest.cpp LIBS engine core)
