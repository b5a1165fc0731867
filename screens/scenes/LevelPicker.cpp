/*
 * Builds the limit label, the number field and the Go button under one root, and puts on that root
 * the GetSavedLeaderboard that reads and judges what is typed. Go and the field's submit share one
 * handler: it asks the component whether the typed text is a level, has it store the level, then
 * calls play if the answer was yes. The caller gets the component back.
 */
#include "screens/scenes/LevelPicker.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "screens/GamePref.h"
#include "screens/GetSavedLeaderboard.h"

namespace screens::scenes {
namespace {

// Stretched over its parent and deaf to the pointer, so a press on the words reaches the field or
// button beneath.
engine::ui::Text* addLabel(engine::GameObject* parent, const char* name, float fontSize) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    o->rect.stretch = true;
    auto* text = o->addComponent<engine::ui::Text>();
    text->fontSize = fontSize;
    text->raycastTarget = false;
    return text;
}

} // namespace

GetSavedLeaderboard* buildLevelPicker(engine::GameObject* parent, std::function<void()> play) {
    engine::GameObject* root = engine::GameObject::create("LevelPicker", parent);
    root->rect.size = {900, 330};

    engine::GameObject* limit = engine::GameObject::create("TextMaxLevel", root);
    limit->rect.anchor = {0.5f, 1};
    limit->rect.pivot = {0.5f, 1};
    limit->rect.size = {900, 110};
    auto* limitText = limit->addComponent<engine::ui::Text>();
    limitText->fontSize = 44;
    limitText->raycastTarget = false;

    engine::GameObject* input = engine::GameObject::create("InputLevel", root);
    // Across the root's 900 units the field is centred at 270 and spans 30 to 510; Go, centred at
    // 720, spans 570 to 870, which leaves 60 between them.
    input->rect.anchor = {0.3f, 0};
    input->rect.pivot = {0.5f, 0};
    input->rect.size = {480, 170};
    auto* box = input->addComponent<engine::ui::Image>();
    box->cornerRadius = 24;
    auto* field = input->addComponent<engine::ui::InputField>();
    field->characterLimit = 6;
    field->numeric = true;
    field->textComponent = addLabel(input, "Text", 72);
    engine::ui::Text* hint = addLabel(input, "Placeholder", 60);
    hint->color = {0.55f, 0.55f, 0.55f, 1};
    hint->setText(std::to_string(GamePref::getLevelNumbers()));
    field->placeholder = hint;

    engine::GameObject* go = engine::GameObject::create("ButtonGo", root);
    go->rect.anchor = {0.8f, 0};
    go->rect.pivot = {0.5f, 0};
    go->rect.size = {300, 170};
    auto* goImage = go->addComponent<engine::ui::Image>();
    goImage->color = GamePref::getGameColor();
    goImage->cornerRadius = 24;
    auto* button = go->addComponent<engine::ui::Button>();
    engine::ui::Text* goText = addLabel(go, "Text", 60);
    goText->color = engine::Color::white();
    goText->setText(applib::Idioma::getText(applib::tags::go));

    auto* picker = root->addComponent<GetSavedLeaderboard>();
    picker->inputField = field;
    picker->tMaxLevel = limitText;
    // Holds the picker by Ref and looks it up at each press, so a press after it is gone does
    // nothing.
    auto pickTyped = [picker = engine::Ref<GetSavedLeaderboard>(picker), play = std::move(play)] {
        GetSavedLeaderboard* p = picker.get();
        if (!p)
            return;
        // Asked before the store, so whatever that does to the field cannot change the answer.
        const bool accepted = p->typedLevel().has_value();
        p->buttonClicksaveLevel();
        // An empty play, the default, leaves Go only storing.
        if (accepted && play)
            play();
    };
    // Digits typed on the level screen go into the field; Return there is Go.
    field->takesTypedDigits = true;
    // This listener copies the handler; the button's moves it, so it must come last.
    field->onSubmit.addListener([pickTyped](const std::string&) { pickTyped(); });
    button->onClick.addListener(std::move(pickTyped));
    return picker;
}

} // namespace screens::scenes
