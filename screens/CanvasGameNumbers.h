#pragma once

#include "engine/Component.h"

#include <string>
#include <vector>

namespace screens {

// The game screen's controller. Its static level-list cache holds the lines of one
// mode's level list at a time and lives as long as the app.
class CanvasGameNumbers final : public engine::Component {
public:
    static inline std::vector<std::string> list;

    // The cache, filled from the text resource named by the current mode when empty. A
    // cache that is not emptied first keeps the lines of the mode that filled it; callers
    // needing the current mode's lines clear it before calling. A missing resource leaves
    // it empty.
    static std::vector<std::string>& getListNivells();
};

} // namespace screens
