// Debian ships stb's implementations only as libstb.so, which has no wasm build: the PNG
// writer is compiled here from the same header.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
