/*
 * Turns picture files or ready pixel data into shared, immutable sprites. load() keeps its results
 * in a map for the life of the process, while fromImage() makes a new, unnamed sprite at each call
 * and leaves that map alone.
 */
#include "engine/Sprite.h"

#include "core/Logs.h"
#include "engine/ResourcePaths.h"

#include <map>

namespace engine {

Sprite::Sprite(std::shared_ptr<const ImageData> pixels, Vec2 pivot, std::string name)
    : m_pixels(std::move(pixels)), m_pivot(pivot), m_name(std::move(name)) {}

std::shared_ptr<const Sprite> Sprite::load(std::string_view name) {
    // The transparent comparator lets find() take the string_view without building a string.
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    std::shared_ptr<const Sprite> sprite;
    const std::string relative = "images/" + std::string(name) + ".png";
    if (auto path = ResourcePaths::findNamed("images", name, ".png")) {
        ImageResult r = Image::load(path->string());
        if (r.image)
            sprite = std::make_shared<const Sprite>(std::make_shared<const ImageData>(std::move(*r.image)),
                                                    Vec2{0.5f, 0.5f}, std::string(name));
        else
            core::Logs::write(core::LogLevel::Warning, "picture " + relative + ": " + r.error);
    } else {
        core::Logs::write(core::LogLevel::Warning, "picture " + relative + " not found");
    }
    // A null result is stored too, so a missing or bad picture is not looked for on disk again,
    // even if it appears later in the run.
    cache.emplace(std::string(name), sprite);
    return sprite;
}

std::shared_ptr<const Sprite> Sprite::fromImage(ImageData image, Vec2 pivot) {
    return std::make_shared<const Sprite>(std::make_shared<const ImageData>(std::move(image)), pivot, "");
}

} // namespace engine
