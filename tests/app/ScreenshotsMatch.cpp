// Compares two screenshots of the same script: same size, and nearly the same pixels
// (renderers may round blending and glyph edges differently, never the layout).
#include "engine/Image.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screenshots-match A.png B.png\n");
        return 2;
    }
    const auto a = engine::Image::load(argv[1]);
    const auto b = engine::Image::load(argv[2]);
    if (!a.image || !b.image) {
        std::fprintf(stderr, "cannot read: %s\n", (!a.image ? a.error : b.error).c_str());
        return 1;
    }
    if (a.image->width != b.image->width || a.image->height != b.image->height) {
        std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a.image->width, a.image->height, b.image->width,
                     b.image->height);
        return 1;
    }
    std::size_t differing = 0;
    const std::size_t pixels = a.image->rgba.size() / 4;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a.image->rgba[i * 4 + c] - b.image->rgba[i * 4 + c]) > 48) {
                ++differing;
                break;
            }
    const double share = static_cast<double>(differing) / pixels;
    std::printf("%zu of %zu pixels differ (%.3f %%)\n", differing, pixels, share * 100);
    return share < 0.005 ? 0 : 1;
}
