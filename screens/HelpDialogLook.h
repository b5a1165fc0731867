#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <array>

namespace screens {

class CanvasGameNumbers;

// What the help dialog says beside its rules: a title that tells a bought hint from one
// still to buy, and purchase rows the purse cannot pay drawn grey, their price still on
// them. The rows stay pressable, so a tap on one still says why it is refused. Looked at
// every frame, since coins arrive while the dialog is up (a landing coin, a gift).
class HelpDialogLook final : public engine::Component {
public:
    struct Row {
        engine::Ref<engine::ui::Button> button;
        int cost = 0;
    };

    engine::Ref<CanvasGameNumbers> game;
    engine::Ref<engine::ui::Text> title;
    std::array<Row, 4> rows;
    engine::Color rowColor; // a row the purse can pay
    engine::Color shortRowColor; // a row that costs more than the purse holds

    void update() override;
};

} // namespace screens
