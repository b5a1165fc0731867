#include "engine/render/SdlRenderer.h"

#include "core/Logs.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {
namespace {

constexpr std::uint64_t kUnusedFrames = 180;

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_FRect toSdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : m_renderer(renderer) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        core::Logs::write(core::LogLevel::Error, std::string("TTF_Init: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, t] : m_texts)
        SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : m_sprites)
        SDL_DestroyTexture(t.texture);
    for (auto& [key, f] : m_fonts)
        if (f)
            TTF_CloseFont(f);
}

Size SdlRenderer::outputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {w, h};
}

void SdlRenderer::beginFrame() {
    ++m_frame;
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    if (m_frame % 60 == 0)
        evictUnused();
}

void SdlRenderer::fill(const Rect& px, Color color, float radiusPx) {
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    if (c.a == 0 || px.w <= 0 || px.h <= 0)
        return;
    const float r = std::min({radiusPx, px.w / 2, px.h / 2});
    if (r < 1) {
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        const SDL_FRect rect = toSdl(px);
        SDL_RenderFillRectF(m_renderer, &rect);
        return;
    }
    // A rounded rectangle as one triangle fan around its centre: each corner an arc.
    const int segments = std::clamp(static_cast<int>(r / 2), 4, 16);
    std::vector<SDL_Vertex> verts;
    const SDL_FPoint centre{px.x + px.w / 2, px.y + px.h / 2};
    verts.push_back({centre, c, {0, 0}});
    const float cx[4] = {px.x + px.w - r, px.x + r, px.x + r, px.x + px.w - r};
    const float cy[4] = {px.y + r, px.y + r, px.y + px.h - r, px.y + px.h - r};
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= segments; ++i) {
            const double a = (corner * 90.0 + 90.0 * i / segments) * M_PI / 180.0;
            verts.push_back({{cx[corner] + r * static_cast<float>(std::cos(a)),
                              cy[corner] - r * static_cast<float>(std::sin(a))}, c, {0, 0}});
        }
    std::vector<int> indices;
    const int ring = static_cast<int>(verts.size()) - 1;
    for (int i = 0; i < ring; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % ring);
    }
    SDL_RenderGeometry(m_renderer, nullptr, verts.data(), static_cast<int>(verts.size()), indices.data(),
                       static_cast<int>(indices.size()));
}

void SdlRenderer::sprite(const Sprite& sprite, const Rect& px, Color tint) {
    const ImageData* key = &sprite.pixels();
    auto it = m_sprites.find(key);
    // Freed pixels may leave their address to new ones: check the cached texture's owner.
    if (it != m_sprites.end() && it->second.pixels.lock() != sprite.sharedPixels()) {
        SDL_DestroyTexture(it->second.texture);
        m_sprites.erase(it);
        it = m_sprites.end();
    }
    if (it == m_sprites.end()) {
        const ImageData& img = sprite.pixels();
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.rgba.data()),
                                                                  img.width, img.height, 32, img.width * 4,
                                                                  SDL_PIXELFORMAT_RGBA32);
        if (!surface)
            return;
        CachedTexture t;
        t.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        t.w = img.width;
        t.h = img.height;
        t.pixels = sprite.sharedPixels();
        SDL_FreeSurface(surface);
        if (!t.texture)
            return;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        it = m_sprites.emplace(key, t).first;
    }
    it->second.lastUsed = m_frame;
    SDL_SetTextureColorMod(it->second.texture, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(it->second.texture, channel(tint.a));
    const SDL_FRect dst = toSdl(px);
    SDL_RenderCopyF(m_renderer, it->second.texture, nullptr, &dst);
}

TTF_Font* SdlRenderer::font(bool bold, int pixelSize) {
    const auto key = std::make_pair(bold, pixelSize);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, pixelSize);
    if (!f && !m_fontWarned) {
        m_fontWarned = true;
        core::Logs::write(core::LogLevel::Error, std::string("font: ") + TTF_GetError() + " (package fonts-dejavu-core)");
    }
    m_fonts.emplace(key, f);
    return f;
}

void SdlRenderer::text(const std::string& utf8, const TextLayout& layout, const Rect& px, Color color) {
    if (utf8.empty() || color.a <= 0)
        return;
    const int size = std::max(1, static_cast<int>(std::lround(layout.pixelSize)));
    const int wrapWidth = layout.wrap ? std::max(1, static_cast<int>(std::floor(px.w))) : 0;
    const std::string key = std::to_string(size) + (layout.bold ? "b" : "r") + std::to_string(wrapWidth) + "|" +
                            std::to_string(static_cast<int>(layout.hAlign)) + "|" + utf8;
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(layout.bold, size);
        if (!f)
            return;
        TTF_SetFontWrappedAlign(f, layout.hAlign == ui::HAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                   : layout.hAlign == ui::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                              static_cast<Uint32>(wrapWidth));
        if (!surface)
            return;
        CachedTexture t;
        t.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
        t.w = surface->w;
        t.h = surface->h;
        SDL_FreeSurface(surface);
        if (!t.texture)
            return;
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        it = m_texts.emplace(key, t).first;
    }
    CachedTexture& t = it->second;
    t.lastUsed = m_frame;
    float x = px.x;
    if (layout.hAlign == ui::HAlign::Center)
        x += (px.w - t.w) / 2;
    else if (layout.hAlign == ui::HAlign::Right)
        x += px.w - t.w;
    float y = px.y;
    if (layout.vAlign == ui::VAlign::Middle)
        y += (px.h - t.h) / 2;
    else if (layout.vAlign == ui::VAlign::Bottom)
        y += px.h - t.h;
    SDL_SetTextureColorMod(t.texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(t.texture, channel(color.a));
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(t.w), static_cast<float>(t.h)};
    SDL_RenderCopyF(m_renderer, t.texture, nullptr, &dst);
}

std::optional<ImageData> SdlRenderer::readPixels() {
    const Size s = outputSize();
    ImageData img;
    img.width = s.w;
    img.height = s.h;
    img.rgba.resize(static_cast<std::size_t>(s.w) * s.h * 4);
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), s.w * 4) != 0) {
        core::Logs::write(core::LogLevel::Error, std::string("reading pixels: ") + SDL_GetError());
        return std::nullopt;
    }
    return img;
}

void SdlRenderer::present() { SDL_RenderPresent(m_renderer); }

void SdlRenderer::evictUnused() {
    for (auto* cache : {&m_texts})
        for (auto it = cache->begin(); it != cache->end();)
            if (m_frame - it->second.lastUsed > kUnusedFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = cache->erase(it);
            } else {
                ++it;
            }
    for (auto it = m_sprites.begin(); it != m_sprites.end();)
        if (m_frame - it->second.lastUsed > kUnusedFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = m_sprites.erase(it);
        } else {
            ++it;
        }
}

} // namespace engine::render
