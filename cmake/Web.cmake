# The browser build: emscripten, with the libraries scripts/web-deps.sh built from Debian's
# source packages into TARGETSIX_WEB_PREFIX. Threads are wasm threads (the solver runs on
# one), so the page must be served cross-origin isolated; web/ has the page and its server.
set(TARGETSIX_WEB_PREFIX "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH "Where web-deps.sh installed the wasm libraries")
list(PREPEND CMAKE_PREFIX_PATH ${TARGETSIX_WEB_PREFIX})
list(PREPEND CMAKE_FIND_ROOT_PATH ${TARGETSIX_WEB_PREFIX})
set(ENV{PKG_CONFIG_LIBDIR} "${TARGETSIX_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(TARGETSIX_ICU OFF CACHE BOOL "The web build maps case and decimals with its own tables" FORCE)

# The code catches exceptions (every callback runs guarded); wasm's own exception handling
# costs nothing until one is thrown.
# SIMD: the solver's lanes run on it (every current browser has it).
add_compile_options(-pthread -fwasm-exceptions -msimd128)
# This toolchain's libc++ has coroutines under std::experimental only (engine/Sequence.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -fwasm-exceptions)
include_directories(SYSTEM ${TARGETSIX_WEB_PREFIX}/include)

# Libraries the desktop finds through pkg-config or find modules that know no wasm prefix.
add_library(targetsix_web_sqlite STATIC IMPORTED)
set_target_properties(targetsix_web_sqlite PROPERTIES IMPORTED_LOCATION ${TARGETSIX_WEB_PREFIX}/lib/libsqlite3.a)
add_library(SQLite::SQLite3 ALIAS targetsix_web_sqlite)
add_library(targetsix_web_png INTERFACE)
target_link_libraries(targetsix_web_png INTERFACE ${TARGETSIX_WEB_PREFIX}/lib/libpng16.a ${TARGETSIX_WEB_PREFIX}/lib/libz.a)
add_library(PkgConfig::PNG ALIAS targetsix_web_png)
add_library(targetsix_web_turbojpeg STATIC IMPORTED)
set_target_properties(targetsix_web_turbojpeg PROPERTIES IMPORTED_LOCATION ${TARGETSIX_WEB_PREFIX}/lib/libturbojpeg.a)
add_library(PkgConfig::TURBOJPEG ALIAS targetsix_web_turbojpeg)
add_library(targetsix_web_headers INTERFACE) # CLI11, stb and nlohmann-json, linked in by web-deps.sh
add_library(PkgConfig::STB ALIAS targetsix_web_headers)
add_library(CLI11::CLI11 ALIAS targetsix_web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS targetsix_web_headers)
