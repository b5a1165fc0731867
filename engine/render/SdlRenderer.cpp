/*
 * Draws fills, sprites and text through an SDL renderer, with cached textures for labels, sprites
 * and rounded corners. A drawing call looks up its texture, makes it through adopt on a miss,
 * stamps it with m_frame and copies it to the output; beginFrame advances that counter and
 * regularly drops what has gone unused. Opaque fills on a surface with four-byte pixels are
 * written straight to memory, so m_clip repeats SDL's clip for them. The SDL renderer and surface
 * belong to the caller and must outlive this object.
 */
#include "engine/render/SdlRenderer.h"

#include "core/Logs.h"
#include "engine/ui/TextWrap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {
namespace {

// The check runs on every 60th frame, so a texture goes 181 to 240 frames after its last use.
constexpr std::uint64_t kUnusedFrames = 180;

// Out of range values are clamped and the rest rounded: 0.5 becomes 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

SDL_FRect toSdl(const Rect& r) { return {r.x, r.y, r.w, r.h}; }

// Any colour or alpha modulation sends the software renderer down its slow per-pixel
// path, so untinted drawing must leave both at full.
void setModulation(SDL_Texture* texture, Color tint) {
    SDL_SetTextureColorMod(texture, channel(tint.r), channel(tint.g), channel(tint.b));
    SDL_SetTextureAlphaMod(texture, channel(tint.a));
}

} // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface) : m_renderer(renderer) {
    // fillRects writes whole 32-bit pixels, so a surface of another depth is not kept and SDL does
    // its fills.
    if (surface && surface->format->BytesPerPixel == 4)
        m_surface = surface;
    // Several renderers can live at once, a picture's beside the frame's, so the font library may
    // be running already.
    if (!TTF_WasInit() && TTF_Init() != 0)
        core::Logs::write(core::LogLevel::Error, std::string("TTF_Init: ") + TTF_GetError());
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
}

// The textures belong to m_renderer, so it must still exist here. Fonts can be null because font()
// also caches failures.
SdlRenderer::~SdlRenderer() {
    for (auto& [key, t] : m_texts)
        SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : m_sprites)
        SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : m_discs)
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

void SdlRenderer::beginFrame(bool clear) {
    ++m_frame;
    setClip(std::nullopt);
    if (clear) {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
    }
    if (m_frame % 60 == 0)
        evictUnused();
}

void SdlRenderer::fill(const Rect& px, Color color, float radiusPx) {
    const SDL_Color c{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    if (c.a == 0 || px.w <= 0 || px.h <= 0)
        return;
    // Whole pixels, so the bands and corners below meet without seams or overlaps.
    const int x0 = static_cast<int>(std::lround(px.x));
    // Edges are rounded, not widths: two rectangles that share an edge at 10.4 both put it at 10.
    const int y0 = static_cast<int>(std::lround(px.y));
    const int x1 = static_cast<int>(std::lround(px.x + px.w));
    const int y1 = static_cast<int>(std::lround(px.y + px.h));
    // At most half the shorter side: a 100 x 40 rectangle with radius 30 gets 20, and its middle
    // band has no height.
    const int r = std::min({static_cast<int>(std::lround(radiusPx)), (x1 - x0) / 2, (y1 - y0) / 2});
    if (r < 1) {
        const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
        fillRects(&rect, 1, c);
        return;
    }
    // A rounded rectangle as three bands of plain fills and four corners cut from one
    // anti-aliased disc texture: both are fast blits on the software renderer, where
    // rasterised geometry is not.
    const SDL_Rect bands[3] = {
        {x0 + r, y0, x1 - x0 - 2 * r, r},
        {x0, y0 + r, x1 - x0, y1 - y0 - 2 * r},
        {x0 + r, y1 - r, x1 - x0 - 2 * r, r},
    };
    fillRects(bands, 3, c);
    SDL_Texture* disc = discTexture(r, c);
    if (!disc)
        return;
    // The disc's quarters and their corners in the same order: top left, top right, bottom left,
    // bottom right. Both are r by r, so nothing is scaled.
    const SDL_Rect from[4] = {{0, 0, r, r}, {r, 0, r, r}, {0, r, r, r}, {r, r, r, r}};
    const SDL_Rect to[4] = {{x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
    for (int i = 0; i < 4; ++i)
        SDL_RenderCopy(m_renderer, disc, &from[i], &to[i]);
}

void SdlRenderer::setClip(const std::optional<Rect>& px) {
    if (!px) {
        m_clip.reset();
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    // Rounded as in fill, so a clip and a fill of the same rectangle end on the same pixels. A
    // negative size becomes an empty clip.
    const int x0 = static_cast<int>(std::lround(px->x));
    const int y0 = static_cast<int>(std::lround(px->y));
    const int x1 = static_cast<int>(std::lround(px->x + px->w));
    const int y1 = static_cast<int>(std::lround(px->y + px->h));
    m_clip = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_RenderSetClipRect(m_renderer, &*m_clip);
}

void SdlRenderer::fillRects(const SDL_Rect* rects, int count, SDL_Color c) {
    // Translucent colours must be blended with what is there, so they go through SDL, as does
    // everything when there is no usable surface.
    if (c.a < 255 || !m_surface) {
        SDL_SetRenderDrawColor(m_renderer, c.r, c.g, c.b, c.a);
        // Opaque fills skip blending: the renderer then writes whole rows at once.
        SDL_SetRenderDrawBlendMode(m_renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_RenderFillRects(m_renderer, rects, count);
        return;
    }
    // Opaque on a software surface: plain row stores, several times faster than SDL's
    // fill. What the renderer has queued is drawn first, to keep the order.
    SDL_RenderFlush(m_renderer);
    const Uint32 pixel = SDL_MapRGBA(m_surface->format, c.r, c.g, c.b, c.a);
    const SDL_Rect surfaceBounds{0, 0, m_surface->w, m_surface->h};
    SDL_Rect bounds = surfaceBounds;
    // The direct stores bypass SDL's clipping, so they need their own. Keeping within the
    // surface's bounds also keeps them inside its memory.
    if (m_clip && !SDL_IntersectRect(&surfaceBounds, &*m_clip, &bounds))
        return;
    if (SDL_MUSTLOCK(m_surface))
        SDL_LockSurface(m_surface);
    for (int i = 0; i < count; ++i) {
        SDL_Rect clipped;
        if (!SDL_IntersectRect(&rects[i], &bounds, &clipped))
            continue;
        for (int y = clipped.y; y < clipped.y + clipped.h; ++y) {
            // The pitch is in bytes and may be more than the width times four, so the row is found
            // in bytes before the cast.
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(m_surface->pixels) + y * m_surface->pitch);
            std::fill_n(row + clipped.x, clipped.w, pixel);
        }
    }
    if (SDL_MUSTLOCK(m_surface))
        SDL_UnlockSurface(m_surface);
}

SDL_Texture* SdlRenderer::discTexture(int radius, SDL_Color c) {
    // The radius takes the upper 32 bits and each colour channel eight of the lower ones, so
    // different discs cannot share a key.
    const std::uint64_t key = static_cast<std::uint64_t>(radius) << 32 | static_cast<std::uint64_t>(c.r) << 24 |
                              static_cast<std::uint64_t>(c.g) << 16 | static_cast<std::uint64_t>(c.b) << 8 | c.a;
    // Adds an empty entry on a miss. If making the texture fails, the entry stays without one and
    // the next call tries again.
    CachedTexture& t = m_discs[key];
    t.lastUsed = m_frame;
    if (t.texture)
        return t.texture;
    const int side = 2 * radius;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    // The colour, with the disc's coverage of each pixel (4 x 4 samples) times its alpha.
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    const double rr = static_cast<double>(radius) * radius;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel, measured from the
                    // disc's centre at (radius, radius).
                    const double dx = x + (sx + 0.5) / 4 - radius;
                    const double dy = y + (sy + 0.5) / 4 - radius;
                    inside += dx * dx + dy * dy <= rr;
                }
            std::uint8_t* p = pixels + y * surface->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            // With radius 1 and full alpha, 13 of a pixel's 16 samples are inside, giving 13 * 255
            // / 16 = 207.
            p[3] = static_cast<std::uint8_t>(inside * c.a / 16);
        }
    // The corners are copied one to one, so nearest sampling keeps them exact.
    adopt(surface, t, SDL_ScaleModeNearest);
    return t.texture;
}

// Takes over the surface and frees it whether or not the texture could be made, so callers must
// not touch it afterwards. The size is read before that.
bool SdlRenderer::adopt(SDL_Surface* surface, CachedTexture& t, SDL_ScaleMode scale) {
    t.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    t.w = surface->w;
    t.h = surface->h;
    SDL_FreeSurface(surface);
    if (!t.texture)
        return false;
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, scale);
    return true;
}

// Cached by the address of the pixel data, so sprites that share pixels share one texture.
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
        // This surface only borrows the image's memory, which must stay alive until adopt has
        // copied it into a texture. Freeing the surface leaves the pixels alone.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(img.rgba.data()), img.width, img.height, 32,
                                               img.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface)
            return;
        CachedTexture t;
        // Held weakly, so the cache does not keep a picture alive that the game has dropped.
        t.pixels = sprite.sharedPixels();
        // Pictures are drawn smaller than they are made; nearest sampling makes them jag.
        if (!adopt(surface, t, SDL_ScaleModeLinear))
            return;
        it = m_sprites.emplace(key, t).first;
    }
    it->second.lastUsed = m_frame;
    // Set on every draw, as the texture may have been last drawn with another tint.
    setModulation(it->second.texture, tint);
    const SDL_FRect dst = toSdl(px);
    SDL_RenderCopyF(m_renderer, it->second.texture, nullptr, &dst);
}

// A font that fails to open is cached as null, so it is not tried again for each label, and the
// error is logged once. evictUnused leaves fonts alone.
TTF_Font* SdlRenderer::font(bool bold, int pixelSize) {
    const auto key = std::make_pair(bold, pixelSize);
    if (auto it = m_fonts.find(key); it != m_fonts.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont(bold ? kFontBold : kFontRegular, pixelSize);
    if (!f && !m_fontWarned) {
        m_fontWarned = true;
        core::Logs::write(core::LogLevel::Error,
                          std::string("font: ") + TTF_GetError() + " (package fonts-dejavu-core)");
    }
    m_fonts.emplace(key, f);
    return f;
}

// A label is rendered once into a texture of its own and then only copied. The returned size is
// smaller than the layout's only where a wide word forced the label to shrink.
float SdlRenderer::text(const std::string& utf8, const TextLayout& layout, const Rect& px, Color color) {
    if (utf8.empty() || color.a <= 0)
        return layout.pixelSize;
    const int size = std::max(1, static_cast<int>(std::lround(layout.pixelSize)));
    // Zero stands for no wrapping, so a wrapped label gets at least 1.
    const int wrapWidth = layout.wrap ? std::max(1, static_cast<int>(std::floor(px.w))) : 0;
    const SDL_Color ink{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    // Holds everything that changes the texture. The vertical alignment is left out, as it only
    // moves it. The text comes last, so a "|" within it cannot blur the parts before.
    const std::string key = std::to_string(size) + (layout.bold ? "b" : "r") + std::to_string(wrapWidth) + "|" +
                            std::to_string(ink.r << 24 | ink.g << 16 | ink.b << 8 | ink.a) + "|" +
                            std::to_string(static_cast<int>(layout.hAlign)) + "|" + utf8;
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        TTF_Font* f = font(layout.bold, size);
        if (!f)
            return layout.pixelSize;
        // A single line that fits is rendered unwrapped: its surface is then only as wide
        // as its letters, where the wrapped one may span the whole wrap width.
        int oneLine = 0;
        // A label that is not wrapped fits at any width, but a line break still sends it down the
        // wrapped path.
        const bool fits = utf8.find('\n') == std::string::npos &&
                          TTF_SizeUTF8(f, utf8.c_str(), &oneLine, nullptr) == 0 &&
                          (wrapWidth == 0 || oneLine <= wrapWidth);
        std::string broken = utf8;
        int drawn = size;
        if (!fits && wrapWidth > 0) {
            // Words are never cut: a label whose widest word is wider than its rect is
            // drawn smaller until that word fits, then broken at blanks only.
            const auto measure = [&f](std::string_view part) {
                int w = 0;
                return TTF_SizeUTF8(f, std::string(part).c_str(), &w, nullptr) == 0 ? static_cast<float>(w) : 0.f;
            };
            for (float widest = ui::TextWrap::widestWord(utf8, measure); widest > wrapWidth && drawn > 1;
                 widest = ui::TextWrap::widestWord(utf8, measure)) {
                // Glyph widths scale about linearly; hinting may leave it a pixel wide.
                drawn = std::clamp(static_cast<int>(static_cast<float>(drawn) * wrapWidth / widest), 1, drawn - 1);
                TTF_Font* smaller = font(layout.bold, drawn);
                if (!smaller)
                    break;
                // measure holds f by reference, so the next round and the line breaking below use
                // the smaller font.
                f = smaller;
            }
            const std::vector<std::string> lines = ui::TextWrap::lines(utf8, static_cast<float>(wrapWidth), measure);
            broken = lines.front();
            for (std::size_t i = 1; i < lines.size(); ++i)
                broken += "\n" + lines[i];
        }
        // The alignment is a setting of the font, which labels share, so it is set before each
        // rendering.
        TTF_SetFontWrappedAlign(f, layout.hAlign == ui::HAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : layout.hAlign == ui::HAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_CENTER);
        // Wrapped at the line breaks alone (width 0): the words are placed already.
        SDL_Surface* surface = fits ? TTF_RenderUTF8_Blended(f, utf8.c_str(), ink)
                                    : TTF_RenderUTF8_Blended_Wrapped(f, broken.c_str(), ink, 0);
        if (!surface)
            return layout.pixelSize;
        CachedTexture t;
        if (!adopt(surface, t, SDL_ScaleModeLinear))
            return layout.pixelSize;
        // Kept with the texture, so that later frames that find it cached return the same reduced
        // size.
        t.drawnSize = drawn;
        it = m_texts.emplace(key, t).first;
    }
    CachedTexture& t = it->second;
    t.lastUsed = m_frame;
    // The texture is placed as one block. One larger than px sticks out evenly on both sides when
    // centred.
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
    // Whole pixels at the texture's own size, so linear sampling does not blur the letters.
    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(t.w), static_cast<float>(t.h)};
    SDL_RenderCopyF(m_renderer, t.texture, nullptr, &dst);
    // Scaled from the exact layout size: 39.6 is rendered as 40, and if shrunk to 32 the result is
    // 39.6 * 32 / 40 = 31.68.
    return layout.pixelSize * static_cast<float>(t.drawnSize) / static_cast<float>(size);
}

std::optional<ImageData> SdlRenderer::readPixels() {
    const Size s = outputSize();
    ImageData img;
    img.width = s.w;
    img.height = s.h;
    img.rgba.resize(static_cast<std::size_t>(s.w) * s.h * 4);
    // Rows are packed without padding, hence a pitch of four bytes per pixel of width.
    if (SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), s.w * 4) != 0) {
        core::Logs::write(core::LogLevel::Error, std::string("reading pixels: ") + SDL_GetError());
        return std::nullopt;
    }
    return img;
}

void SdlRenderer::present() { SDL_RenderPresent(m_renderer); }

// Labels whose text keeps changing leave a texture behind for each version, which would pile up
// without this.
void SdlRenderer::evictUnused() {
    auto evict = [this](auto& cache) {
        for (auto it = cache.begin(); it != cache.end();)
            if (m_frame - it->second.lastUsed > kUnusedFrames) {
                // The texture is destroyed while its entry still exists; erase then returns the
                // next entry, so the loop must not advance as well.
                SDL_DestroyTexture(it->second.texture);
                it = cache.erase(it);
            } else {
                ++it;
            }
    };
    evict(m_texts);
    evict(m_sprites);
    evict(m_discs);
}

} // namespace engine::render
