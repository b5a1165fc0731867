#pragma once

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine::ui {

// A one-line text entry. A click gives it the focus (SDL text input starts); typed text is
// inserted at the caret, Backspace and Delete remove one character (a whole UTF-8 code
// point), Left / Right / Home / End move the caret, Return ends the edit. While focused
// the label shows the text with a "|" caret.
class InputField final : public Component, public TextReceiver {
public:
    Ref<Text> textComponent; // shows the value
    Ref<Text> placeholder; // shown while the value is empty and unfocused
    int characterLimit = 0; // code points; 0 is no limit
    bool interactable = true;
    bool numeric = false; // asks a phone for its digit keyboard while the field is edited
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;
    // Return pressed while editing: the edit ends (onEndEdit), then this runs, so a screen
    // can take Return as its field's "go".
    Event<const std::string&> onSubmit;
    // A field that takes the digits typed while nothing has the focus and no key shortcut
    // wanted them (ui::KeyFocus::typeIntoField): a screen whose one field is a number.
    bool takesTypedDigits = false;

    [[nodiscard]] const std::string& text() const { return m_text; }
    void setText(std::string value); // runs the value-changed listeners on a change
    [[nodiscard]] bool isFocused() const;
    // Takes the focus as a click would, the caret at the end.
    void beginEdit();
    [[nodiscard]] std::size_t caret() const { return m_caret; } // byte offset

    void update() override { refreshLabel(); }
    void onDisable() override;

    [[nodiscard]] bool handlesPointer() const override { return true; }
    void onPointerClick(const PointerEvent&) override;

    void onTextInput(const std::string& utf8) override;
    void onKeyInput(Key key) override;
    void onFocusLost() override;

private:
    void refreshLabel();
    void changed();

    std::string m_text;
    std::size_t m_caret = 0;
};

} // namespace engine::ui
