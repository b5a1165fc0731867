#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Resources live in one folder, found in this order: $TARGETSIX_RESOURCES; the install
// prefix's share/targetsix as seen from an installed binary (<prefix>/bin); the source
// tree's resources/ named by the marker file "targetsix-resources-dir" of a build folder
// around the binary; a share/targetsix beside a folder around it; "resources" next to the
// binary. Layout inside it:
//   <name>.txt          text resources: level lists "1".."4", the table "string"
//   images/<name>.png   pictures
//   sounds/<name>.wav   sounds
class ResourcePaths final {
public:
    // The resources folder found at start; overridable for tests.
    static std::filesystem::path root();
    static void setRoot(std::filesystem::path root);
    // Empty when the file does not exist.
    static std::optional<std::filesystem::path> find(std::string_view relative);
    // "<folder>/<name><extension>" (folder may be empty) for a resource named by the game.
    // A name is one plain file name; anything that could reach outside the folder ("../x",
    // "a/b", "", a NUL) names no resource.
    static std::optional<std::filesystem::path> findNamed(std::string_view folder, std::string_view name,
                                                          std::string_view extension);
};

} // namespace engine
