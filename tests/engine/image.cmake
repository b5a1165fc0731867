find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
# libjpeg itself writes the CMYK and YCCK files the decoder is tried on.
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
targetsix_test(engine_image_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ImageTest.cpp LIBS engine core PkgConfig::STB PkgConfig::PNG PkgConfig::JPEG)
