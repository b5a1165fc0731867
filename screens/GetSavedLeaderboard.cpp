#include "screens/GetSavedLeaderboard.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "core/TextLines.h"
#include "core/TextReplace.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "screens/GamePref.h"

namespace screens {
namespace {

std::string maxLevelKey() { return "MAXLevel" + std::to_string(GamePref::getGameMode()); }
std::string firstTimeKey() { return "firstTime" + std::to_string(GamePref::getGameMode()); }

} // namespace

int GetSavedLeaderboard::getMAXLevel() { return engine::Prefs::getInt(maxLevelKey(), 1); }

int GetSavedLeaderboard::getFirstTime() { return engine::Prefs::getInt(firstTimeKey(), 1); }

void GetSavedLeaderboard::saveLevelNumbers(const OptionalScore& level) {
    if (!level)
        return;
    const auto v = static_cast<std::int32_t>(level->value);
    // Wraps as the services' 32-bit reading of the score would, never overflows.
    const int reached = v >= 1 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u) : 1;
    engine::Prefs::setInt(maxLevelKey(), reached);
    if (getFirstTime() == 1 && v >= 1) {
        saveLevelInt(reached);
        engine::Prefs::setInt(firstTimeKey(), 0);
    }
}

void GetSavedLeaderboard::saveLevelInt(int i) {
    GamePref::saveLevelNumbers(i > 1 ? i : 1);
    if (engine::GameObject* label = engine::SceneManager::activeScene().find(kLevelLabel))
        if (auto* text = label->getComponent<engine::ui::Text>())
            text->setText(std::to_string(GamePref::getLevelNumbers()));
}

void GetSavedLeaderboard::onEnable() {
    if (engine::ui::Text* limit = tMaxLevel.get()) {
        limit->setText(core::replaceAll(applib::Idioma::getText(applib::tags::playLevel), "#",
                                        std::to_string(getMAXLevel())));
    }
    if (engine::ui::InputField* field = inputField.get())
        m_listener = field->onValueChanged.addListener([this](const std::string&) { ValueChangeCheck(); });
}

void GetSavedLeaderboard::onDisable() {
    if (engine::ui::InputField* field = inputField.get(); field && m_listener)
        field->onValueChanged.removeListener(m_listener);
    m_listener = 0;
}

int GetSavedLeaderboard::getLevelInputText() const {
    const engine::ui::InputField* field = inputField.get();
    const std::optional<int> typed = field ? core::parseInt32(field->text()) : std::nullopt;
    if (!typed)
        return 0;
    return *typed > 0 ? *typed : 1;
}

void GetSavedLeaderboard::buttonClicksaveLevel() { saveLevelInt(getLevelInputText()); }

void GetSavedLeaderboard::ValueChangeCheck() {
    engine::ui::InputField* field = inputField.get();
    if (field && getLevelInputText() > getMAXLevel())
        field->setText(std::to_string(getMAXLevel()));
}

} // namespace screens
