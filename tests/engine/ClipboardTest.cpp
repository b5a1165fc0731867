/*
 * Checks that clipboard text, non-ASCII characters included, reads back unchanged with and without
 * SDL video, and that SDL's clipboard decides once video is up.
 */
#include "engine/Clipboard.h"
#include "engine/render/OffscreenBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::Clipboard;

namespace {

const std::string kText = "Objetivo 347: 25 × 14 − 3, Grüße, Привет";

TEST(Clipboard, WithoutVideoTheTextIsKeptForReadingBack) {
    // Holds only if nothing earlier in this process has left SDL video running.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Clipboard::setText(kText);
    EXPECT_EQ(Clipboard::text(), kText);
}

TEST(Clipboard, WithVideoTheTextGoesThroughSdl) {
    std::string error;
    auto backend = engine::render::OffscreenBackend::create({540, 960}, &error);
    ASSERT_TRUE(backend) << error;
    Clipboard::setText(kText);
    char* inSdl = SDL_GetClipboardText();
    ASSERT_NE(inSdl, nullptr);
    EXPECT_EQ(std::string(inSdl), kText);
    // SDL hands the caller its own copy, to be released with SDL_free.
    SDL_free(inSdl);
    EXPECT_EQ(Clipboard::text(), kText);

    // Text that another program put there is what a read gives.
    ASSERT_EQ(SDL_SetClipboardText("copied elsewhere"), 0);
    EXPECT_EQ(Clipboard::text(), "copied elsewhere");
}

} // namespace
