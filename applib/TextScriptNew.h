#pragma once

#include "engine/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {
class Text;
}

namespace applib {

// Shows several tags' texts joined on one label ("Best" and "Score" read "Best score"):
// every piece after the first in lower case unless all are upper-cased, one space after
// each piece when espacios is set, the whole trimmed. Written each time its object
// becomes active; a language change does not refresh it (only TextScript labels are), so
// it shows the new language the next time it is shown.
class TextScriptNew final : public engine::Component {
public:
    std::vector<std::string> tagsName; // in display order
    bool mayusculas = false;
    bool espacios = true;

    void onEnable() override { setLenguage(); }
    // An empty tag list is reported in the log (always) and writes nothing.
    void setLenguage();

private:
    void setText(engine::ui::Text* t) const;
    [[nodiscard]] std::string getText(std::string_view tag) const;
};

} // namespace applib
