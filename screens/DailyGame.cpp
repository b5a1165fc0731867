/*
 * Runs one daily puzzle at a time: play() records the play in `current` and opens the game scene,
 * then won() or left() turns it into `last` and clears `current`. The history is kept as text in
 * the preferences, so each change reads it, edits it and writes it back inside one transaction. An
 * end reported with no play set up is ignored.
 */
#include "screens/DailyGame.h"

#include "core/Logs.h"
#include "engine/Prefs.h"
#include "engine/Time.h"
#include "platform/gameservices/OnlineServices.h"
#include "screens/nav/SceneManagerTarvo.h"

#include <map>

namespace screens {

std::optional<std::int64_t> DailyGame::today() {
    const engine::LocalDateTime now = engine::Time::now();
    return puzzle::DailyPuzzle::dayNumber({now.year, now.month, now.day});
}

DailyHistory DailyGame::history() {
    std::vector<std::string> skipped;
    DailyHistory h = DailyHistory::parse(engine::Prefs::getString(kHistoryKey, ""), &skipped);
    // A skipped entry stays in the stored text until the next store(), which writes back only what
    // was parsed.
    for (const std::string& entry : skipped)
        core::Logs::warn("dailyHistory: \"" + entry + "\" is no daily result; left out");
    return h;
}

void DailyGame::store(const DailyHistory& history) { engine::Prefs::setString(kHistoryKey, history.text()); }

bool DailyGame::play(std::int64_t day) {
    const std::optional<std::int64_t> now = today();
    if (!now || day > *now)
        return false;
    bool counted = false;
    if (day == *now)
        engine::Prefs::transaction([&] {
            // Read inside, so two starts cannot both find the attempt free.
            DailyHistory h = history();
            // When begin() refuses, nothing is stored and the play still opens, uncounted.
            counted = h.begin(day);
            if (counted)
                store(h);
        });
    current = Play{day, counted};
    last.reset();
    SceneManagerTarvo::openSceneStatic(SceneManagerTarvo::numbersScene);
    return true;
}

void DailyGame::won(const std::vector<std::string>& lines, int millis) {
    if (!current)
        return;
    if (current->counted)
        engine::Prefs::transaction([&] {
            DailyHistory h = history();
            // False when the day is already solved or the number of lines is out of range; then
            // nothing is stored or queued.
            if (h.solve(current->day, lines, millis)) {
                store(h);
                // With the result, or not at all: the day's board takes what the store keeps.
                (void)platform::gameservices::OnlineServices::queueDailySubmission(current->day, lines, millis);
            }
        });
    // Filled before `current` is reset, since it copies from it.
    last = Outcome{current->day, true, current->counted, lines, millis};
    current.reset();
}

void DailyGame::left(const std::vector<std::string>& lines, int millis) {
    if (!current)
        return;
    // A counted attempt is already stored unsolved: leaving changes nothing there.
    last = Outcome{current->day, false, current->counted, lines, millis};
    current.reset();
}

const puzzle::DailyPuzzle::Daily& DailyGame::puzzleOf(std::int64_t day) {
    // A map never moves its elements, so references handed out earlier stay valid as more days are
    // added.
    static std::map<std::int64_t, puzzle::DailyPuzzle::Daily> known;
    auto it = known.find(day);
    if (it == known.end())
        it = known.emplace(day, puzzle::DailyPuzzle::forDay(day)).first;
    return it->second;
}

} // namespace screens
