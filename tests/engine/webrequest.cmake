find_package(PkgConfig REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
targetsix_test(engine_webrequest_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/WebRequestTest.cpp
    LIBS engine core PkgConfig::HTTPLIB PkgConfig::STB LABELS threads)
