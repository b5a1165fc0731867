#include "screens/GetSavedLeaderboard.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "core/TextLines.h"
#include "core/TextReplace.h"
#include "engine/Prefs.h"
#include "engine/SceneManager.h"
#include "screens/GamePref.h"

#include <algorithm>
#include <cstdint>

namespace screens {
namespace {

std::string maxLevelKey(int mode) { return "MAXLevel" + std::to_string(mode); }
std::string firstTimeKey(int mode) { return "firstTime" + std::to_string(mode); }

// The level screen's label, which shows the level about to be played, when it is up for
// that mode.
void showStoredLevel(int mode) {
    if (mode != GamePref::getGameMode())
        return;
    if (engine::GameObject* label = engine::SceneManager::activeScene().find(GetSavedLeaderboard::kLevelLabel))
        if (auto* text = label->getComponent<engine::ui::Text>())
            text->setText(std::to_string(GamePref::getLevelNumbers()));
}

} // namespace

int GetSavedLeaderboard::getMAXLevel() { return getMAXLevel(GamePref::getGameMode()); }

int GetSavedLeaderboard::getMAXLevel(int mode) { return engine::Prefs::getInt(maxLevelKey(mode), 1); }

int GetSavedLeaderboard::getFirstTime() { return getFirstTime(GamePref::getGameMode()); }

int GetSavedLeaderboard::getFirstTime(int mode) { return engine::Prefs::getInt(firstTimeKey(mode), 1); }

int GetSavedLeaderboard::getLevelLimit() { return getLevelLimit(GamePref::getGameMode()); }

int GetSavedLeaderboard::getLevelLimit(int mode) {
    return std::max(getMAXLevel(mode), GamePref::getLevelNumbers(mode));
}

void GetSavedLeaderboard::saveLevelNumbers(const OptionalScore& level) {
    saveLevelNumbers(GamePref::getGameMode(), level);
}

void GetSavedLeaderboard::saveLevelNumbers(int mode, const OptionalScore& level) {
    if (!level)
        return;
    const auto v = static_cast<std::int32_t>(level->value);
    // Wraps as the services' 32-bit reading of the score would, never overflows.
    const int reached = v >= 1 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u) : 1;
    // The level bound is read here, outside the transaction, whose body keeps to the store.
    const int count = v >= 1 && getFirstTime(mode) == 1 ? GamePref::levelCount(mode) : 0;
    engine::Prefs::transaction([&] {
        // A board can hold less than was reached: a score from an older device, or reports
        // refused while signed out. So a limit only rises, and the restore only raises the
        // level, within the level bound.
        engine::Prefs::setInt(maxLevelKey(mode), std::max(getMAXLevel(mode), reached));
        if (getFirstTime(mode) == 1 && v >= 1) {
            if (reached <= count && reached > GamePref::getLevelNumbers(mode))
                engine::Prefs::setInt(GamePref::levelKey(mode), reached);
            engine::Prefs::setInt(firstTimeKey(mode), 0);
        }
    });
    showStoredLevel(mode);
    if (mode == GamePref::getGameMode())
        for (GetSavedLeaderboard* picker : engine::SceneManager::activeScene().findObjectsOfType<GetSavedLeaderboard>())
            if (picker->isActiveAndEnabled())
                picker->showLimit();
}

void GetSavedLeaderboard::saveLevelInt(int i) { saveLevelInt(GamePref::getGameMode(), i); }

void GetSavedLeaderboard::saveLevelInt(int mode, int i) {
    GamePref::saveLevelNumbers(mode, i > 1 ? i : 1);
    showStoredLevel(mode);
}

void GetSavedLeaderboard::onEnable() {
    showLimit();
    if (engine::ui::InputField* field = inputField.get())
        m_listener = field->onValueChanged.addListener([this](const std::string&) { ValueChangeCheck(); });
}

void GetSavedLeaderboard::onDisable() {
    if (engine::ui::InputField* field = inputField.get(); field && m_listener)
        field->onValueChanged.removeListener(m_listener);
    m_listener = 0;
}

void GetSavedLeaderboard::showLimit() {
    engine::ui::Text* limit = tMaxLevel.get();
    if (!limit)
        return;
    // "from 1 to 1" offers a choice there is not: a new player is told what opens the next.
    const int top = getLevelLimit();
    limit->setText(top <= 1
                       ? applib::Idioma::getText(applib::tags::onlyLevelOne)
                       : core::replaceAll(applib::Idioma::getText(applib::tags::playLevel), "#", std::to_string(top)));
}

int GetSavedLeaderboard::getLevelInputText() const {
    const engine::ui::InputField* field = inputField.get();
    const std::optional<int> typed = field ? core::parseInt32(field->text()) : std::nullopt;
    if (!typed)
        return 0;
    return *typed > 0 ? *typed : 1;
}

std::optional<int> GetSavedLeaderboard::typedLevel() const {
    const engine::ui::InputField* field = inputField.get();
    const std::optional<int> typed = field ? core::parseInt32(field->text()) : std::nullopt;
    if (typed && *typed >= 1 && *typed <= getLevelLimit())
        return typed;
    return std::nullopt;
}

void GetSavedLeaderboard::buttonClicksaveLevel() {
    if (const std::optional<int> level = typedLevel()) {
        const int mode = GamePref::getGameMode();
        // The level being left may be the highest reached, known only as the stored level:
        // it stays the limit once a lower level replaces it.
        const int limit = getLevelLimit(mode);
        if (limit > getMAXLevel(mode))
            engine::Prefs::setInt(maxLevelKey(mode), limit);
        saveLevelInt(mode, *level);
    }
    showLimit();
}

void GetSavedLeaderboard::ValueChangeCheck() {
    engine::ui::InputField* field = inputField.get();
    const int limit = getLevelLimit();
    if (field && getLevelInputText() > limit)
        field->setText(std::to_string(limit));
}

} // namespace screens
