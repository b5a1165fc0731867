#pragma once

#include "engine/render/Backend.h"

namespace engine::render {

class NullBackend final : public Backend {
public:
    explicit NullBackend(Size size = {540, 960}) : m_size(size) {}
    [[nodiscard]] BackendKind kind() const override { return BackendKind::None; }
    [[nodiscard]] Size screenSize() const override { return m_size; }
    // What a resized window does: the next frame's screen has this size.
    void resize(Size size) { m_size = size; }

private:
    Size m_size;
};

} // namespace engine::render
