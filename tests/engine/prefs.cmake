find_package(SQLite3 REQUIRED)
targetsix_test(engine_prefs_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/PrefsTest.cpp ${CMAKE_CURRENT_LIST_DIR}/PrefsKillTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/PrefsFullDiskTest.cpp
    LIBS engine core SQLite::SQLite3)
targetsix_test(engine_instance_lock_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/InstanceLockTest.cpp LIBS engine core)
targetsix_test(engine_outbox_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/OutboxTest.cpp LIBS engine core SQLite::SQLite3)
