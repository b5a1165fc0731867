find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
targetsix_test(engine_image_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageTest.cpp LIBS engine core PkgConfig::STB)
