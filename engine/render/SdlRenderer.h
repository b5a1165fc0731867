#pragma once

#include "engine/render/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

namespace engine::render {

// The renderer of both drawing backends, over an SDL_Renderer it does not own (a window's
// or a software surface's). Labels are rendered with SDL2_ttf in their colour and corner
// discs made in theirs, so neither is modulated when drawn (the software renderer's slow
// path); sprites are modulated only when tinted. Textures are cached by text, layout and
// colour, sprites by their pixels, and dropped when unused for a few seconds of frames.
class SdlRenderer final : public Renderer {
public:
    // surface: the software surface the renderer draws into, if it is one; opaque fills
    // then write it directly.
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface = nullptr);
    ~SdlRenderer() override;

    [[nodiscard]] Size outputSize() const override;
    void beginFrame(bool clear) override;
    void fill(const Rect& px, Color color, float radiusPx) override;
    void sprite(const Sprite& sprite, const Rect& px, Color tint) override;
    float text(const std::string& utf8, const TextLayout& layout, const Rect& px, Color color) override;
    void setClip(const std::optional<Rect>& px) override;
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
        int drawnSize = 0; // texts: the font's pixel size after any shrinking to fit a word
        std::weak_ptr<const ImageData> pixels; // sprites: the pixels it was made from
    };
    // Makes t's texture from surface (taking its size) and frees the surface; false when
    // the texture could not be made.
    bool adopt(SDL_Surface* surface, CachedTexture& t, SDL_ScaleMode scale);
    TTF_Font* font(bool bold, int pixelSize);
    SDL_Texture* discTexture(int radius, SDL_Color color);
    void fillRects(const SDL_Rect* rects, int count, SDL_Color color);
    void evictUnused();

    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface = nullptr;
    std::map<std::pair<bool, int>, TTF_Font*> m_fonts;
    std::map<std::string, CachedTexture> m_texts;
    std::map<const ImageData*, CachedTexture> m_sprites;
    std::map<std::uint64_t, CachedTexture> m_discs; // by radius in pixels and colour
    std::optional<SDL_Rect> m_clip; // honoured by SDL's drawing and by the direct fills
    std::uint64_t m_frame = 0;
    bool m_fontWarned = false;
};

} // namespace engine::render
