find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
targetsix_test(engine_image_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageTest.cpp LIBS engine core PkgConfig::STB PkgConfig::PNG)
