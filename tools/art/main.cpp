// targetsix-art: paints the game's pictures and sounds into the resources folder.
//
//   targetsix-art [--out DIR]   write DIR/images/<name>.png and DIR/sounds/<name>.wav
//                               (DIR defaults to the source tree's resources/)
//   targetsix-art --list        the table of pictures for docs/art.md
#include "art/Files.h"
#include "art/Pictures.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

int list() {
    std::printf("| Picture | Size (px) | Role |\n|---|---|---|\n");
    for (const art::Picture& p : art::pictures())
        std::printf("| `%s` | %d x %d | %s |\n", p.name.c_str(), p.width, p.height, p.role.c_str());
    std::printf("\n| Sound | Role |\n|---|---|\n");
    for (const art::SoundFile& s : art::sounds())
        std::printf("| `%s` | %s |\n", s.name.c_str(), s.role.c_str());
    return 0;
}

int write(const std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::create_directories(out / "images", ec);
    std::filesystem::create_directories(out / "sounds", ec);
    int failures = 0;
    for (const art::Picture& p : art::pictures()) {
        const auto path = out / "images" / (p.name + ".png");
        if (!art::writeFile(path, art::encodePng(art::render(p)))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    for (const art::SoundFile& s : art::sounds()) {
        const auto path = out / "sounds" / (s.name + ".wav");
        if (!art::writeFile(path, art::renderSound(s))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    std::printf("%zu pictures and %zu sounds in %s\n", art::pictures().size(), art::sounds().size(), out.c_str());
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::filesystem::path out = TARGETSIX_RESOURCES_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--list")
            return list();
        if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
            continue;
        }
        std::fprintf(stderr, "usage: targetsix-art [--out DIR] | --list\n");
        return 2;
    }
    return write(out);
}
