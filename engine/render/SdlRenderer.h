#pragma once

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace engine::render {

// The renderer of both drawing backends, over an SDL_Renderer it does not own (a window's
// or a software surface's). Labels are rendered white with SDL2_ttf and tinted when drawn;
// textures are cached by text and layout, sprites by their pixels, and dropped when unused
// for a few seconds of frames.
class SdlRenderer final : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;

    [[nodiscard]] Size outputSize() const override;
    void beginFrame() override;
    void fill(const Rect& px, Color color, float radiusPx) override;
    void sprite(const Sprite& sprite, const Rect& px, Color tint) override;
    void text(const std::string& utf8, const TextLayout& layout, const Rect& px, Color color) override;
    [[nodiscard]] std::optional<ImageData> readPixels() override;
    void present() override;

    static constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        int w = 0;
        int h = 0;
        std::uint64_t lastUsed = 0;
        std::weak_ptr<const ImageData> pixels;   // sprites: the pixels it was made from
    };
    TTF_Font* font(bool bold, int pixelSize);
    void evictUnused();

    SDL_Renderer* m_renderer;
    std::map<std::pair<bool, int>, TTF_Font*> m_fonts;
    std::map<std::string, CachedTexture> m_texts;
    std::map<const ImageData*, CachedTexture> m_sprites;
    std::uint64_t m_frame = 0;
    bool m_fontWarned = false;
};

} // namespace engine::render
