// targetsix-art: paints the game's pictures and sounds, and the desktop icons (kUsage).
#include "art/Files.h"
#include "art/Pictures.h"
#include "cli/CommandLine.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

// Turns the command line into one of three jobs: printing Markdown tables, painting pictures and
// sounds into a directory, or painting the icon at several sizes. main checks which options go
// together, then hands over to list, write or icons, whose return value becomes the exit code. The
// two writing jobs carry on past a file that cannot be written and return 1 at the end if there
// was one.
const char* const kUsage = "usage: targetsix-art [--out DIR]\n"
                           "       targetsix-art --list\n"
                           "       targetsix-art --icons DIR --icon-name NAME\n"
                           "\n"
                           "Paints every picture and sound of the game from vector shapes.\n"
                           "\n"
                           "  --out DIR         write DIR/images/<name>.png and DIR/sounds/<name>.wav\n"
                           "                    (default: the source tree's resources/)\n"
                           "  --list            the tables of pictures and sounds, as Markdown\n"
                           "  --icons DIR       the app icon at 16 to 512 px: DIR/hicolor/<n>x<n>/apps/NAME.png\n"
                           "  --icon-name NAME  the icon's name, the desktop id\n"
                           "  --help, --version\n";

int list() {
    std::printf("| Picture | Size (px) | Role |\n|---|---|---|\n");
    // Rows come from the same tables that write walks, so an entry added there shows up here too.
    for (const art::Picture& p : art::pictures())
        std::printf("| `%s` | %d x %d | %s |\n", p.name.c_str(), p.width, p.height, p.role.c_str());
    std::printf("\n| Sound | Role |\n|---|---|\n");
    for (const art::SoundFile& s : art::sounds())
        std::printf("| `%s` | %s |\n", s.name.c_str(), s.role.c_str());
    return 0;
}

int write(const std::filesystem::path& out) {
    // Passing ec keeps create_directories from throwing; success is judged by each writeFile below
    // instead.
    std::error_code ec;
    std::filesystem::create_directories(out / "images", ec);
    std::filesystem::create_directories(out / "sounds", ec);
    // Counted rather than returned at once, so a single run names every file that failed.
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

int icons(const std::filesystem::path& out, const std::string& name) {
    int failures = 0;
    // Each size is rendered on its own, not scaled from a larger one. Side 16 goes to
    // out/hicolor/16x16/apps, with the name plus .png as the file.
    for (const int side : art::kDesktopIconSizes) {
        const auto dir = out / "hicolor" / (std::to_string(side) + "x" + std::to_string(side)) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const auto path = dir / (name + ".png");
        if (!art::writeFile(path, art::encodePng(art::renderAppIcon(side)))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const cli::Program program{"targetsix-art", std::string("targetsix-art ") + TARGETSIX_VERSION, kUsage};
    CLI::App app{"paints the game's pictures and sounds", program.name};
    std::string out;
    bool listOnly = false;
    std::string iconsDir;
    std::string iconName;
    app.add_option("--out", out);
    app.add_flag("--list", listOnly);
    app.add_option("--icons", iconsDir);
    app.add_option("--icon-name", iconName);
    // A value here means the run is already settled and holds its exit code; only an empty result
    // goes on.
    if (const auto exit = cli::parse(app, program, argc, argv))
        return *exit;
    if (listOnly)
        return app.count("--out") + app.count("--icons") > 0 ? cli::refuse(program, "--list takes no other option")
                                                             : list();
    // count asks whether the option was given, whatever its value; the name must not be empty
    // because it becomes the file name.
    if (app.count("--icons") > 0) {
        if (iconName.empty() || app.count("--out") > 0)
            return cli::refuse(program, "--icons DIR needs --icon-name NAME and nothing else");
        return icons(iconsDir, iconName);
    }
    // Reached only without --icons. Refusing here keeps a forgotten --icons from falling through
    // to write and repainting the default directory.
    if (app.count("--icon-name") > 0)
        return cli::refuse(program, "--icon-name goes with --icons");
    if (out.empty()) {
        // The source tree's resources/ by default: where the committed files live.
        std::error_code ec;
        // The default path is fixed at build time, so it may not exist on the machine running the
        // tool. Without this check write would create it there.
        if (!std::filesystem::is_directory(TARGETSIX_RESOURCES_DIR, ec))
            return cli::refuse(program,
                               std::string("no source tree at ") + TARGETSIX_RESOURCES_DIR + "; give --out DIR");
        out = TARGETSIX_RESOURCES_DIR;
    }
    return write(out);
}
