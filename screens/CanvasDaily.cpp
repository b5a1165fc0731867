/*
 * Shows one numbered daily puzzle: its result, marks, solution lines and streaks, plus a sliding
 * window of earlier days to play. start() fixes m_today, m_day and m_archiveEnd, and must run
 * before the rest, since refresh() and the click handlers derive everything from those three.
 * view() merges the stored history with the outcome of the last game into a DayView, which
 * refresh() spreads over the widgets and the share and picture handlers build again for
 * themselves. The archive handlers either move the window and refresh, or start a game through
 * DailyGame.
 */
#include "screens/CanvasDaily.h"

#include "applib/Idioma.h"
#include "applib/Tags.h"
#include "applib/Util.h"
#include "core/Logs.h"
#include "engine/AppInfo.h"
#include "screens/DailyCardPicture.h"
#include "screens/DailyGame.h"
#include "screens/DisplayText.h"

#include <algorithm>

namespace screens {
namespace {

using applib::Idioma;

// Shared by the status text, the marks and the archive buttons: kSolved also paints a Reached
// mark, and kOpen stands for a day without a result.
const engine::Color kSolved = engine::Color::rgba8(67, 160, 71);
const engine::Color kUsed = engine::Color::rgba8(255, 179, 0);
const engine::Color kUnused = engine::Color::rgba8(207, 216, 220);
const engine::Color kMissed = engine::Color::rgba8(229, 57, 53);
const engine::Color kOpen = engine::Color::rgba8(96, 125, 139);

// Month and day are padded to two digits, so 5 March 2024 gives 2024-03-05.
std::string dateText(std::int64_t day) {
    const puzzle::CivilDate d = puzzle::DailyPuzzle::dateOf(day);
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(d.year) + "-" + two(d.month) + "-" + two(d.day);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines)
        out += (out.empty() ? "" : "\n") + DisplayText::lines(l);
    return out;
}

} // namespace

CanvasDaily::DayView CanvasDaily::view(std::int64_t day, std::int64_t today, const DailyHistory& history) {
    DayView v;
    v.day = day;
    v.counts = day == today && history.counts(today);
    if (const std::optional<DailyResult> r = history.resultOf(day)) {
        v.played = true;
        v.solved = r->solved;
        v.millis = r->millis;
        v.lines = r->texts;
        v.revealed = true; // a counted attempt is over whenever this screen is up
    }
    // Runs after the history lookup because it depends on v.played. An uncounted replay of a day
    // that has a stored result only sets revealed; on a day without one, its result, time and
    // lines fill the view.
    if (DailyGame::last && DailyGame::last->day == day) {
        const DailyGame::Outcome& o = *DailyGame::last;
        // The counted result stays what the day shows; a replay adds its lines when the
        // day has none of its own.
        if (!v.played || o.counted) {
            v.played = true;
            v.solved = o.solved;
            v.millis = o.millis;
            v.lines = o.lines;
        }
        v.revealed = true;
    }
    return v;
}

DailyShareCard::Words CanvasDaily::words() {
    return {engine::AppInfo::productName(),
            Idioma::getText(applib::tags::dailyTitle),
            Idioma::getText(applib::tags::dailySolved),
            Idioma::getText(applib::tags::dailyNotSolved),
            Idioma::getText(applib::tags::linesUsed),
            Idioma::getText(applib::tags::time)};
}

void CanvasDaily::start() {
    const std::optional<std::int64_t> today = DailyGame::today();
    if (!today)
        core::Logs::warn("the wall clock's date has no day number: the daily shows its first day");
    // Without a date, today becomes day 1: no archive day lies before it, so every archive button
    // is hidden.
    m_today = today.value_or(1);
    m_day = DailyGame::last ? DailyGame::last->day : m_today;
    // m_archiveEnd is the day in the last slot. The window is roughly centred on m_day, stops at
    // yesterday, and never ends below kArchiveDays, so the first slot starts at day 1 or later.
    // Were kArchiveDays 7, with today 100 and m_day 50, the end would be min(99, 53) = 53 and the
    // slots would show 47 to 53.
    m_archiveEnd = std::max<std::int64_t>(std::min(m_today - 1, m_day + kArchiveDays / 2), kArchiveDays);
    refresh();
}

void CanvasDaily::refresh() {
    const DailyHistory history = DailyGame::history();
    const DayView v = view(m_day, m_today, history);
    const int target = DailyGame::puzzleOf(m_day).puzzle.target;

    if (textDay)
        textDay->setText("#" + std::to_string(m_day) + " \u00B7 " + dateText(m_day));
    if (textStatus) {
        const char* tag = !v.played  ? applib::tags::dailyNotPlayed
                          : v.solved ? applib::tags::dailySolved
                                     : applib::tags::dailyNotSolved;
        textStatus->setText(Idioma::getText(tag));
        textStatus->color = !v.played ? kOpen : v.solved ? kSolved : kMissed;
    }
    if (textDetail) {
        // Stays empty for an unsolved day, which clears the text left by an earlier refresh.
        std::string detail;
        if (v.solved)
            detail = Idioma::getText(applib::tags::linesUsed) + ": " + std::to_string(v.lines.size()) + "   " +
                     Idioma::getText(applib::tags::time) + ": " + DailyShareCard::clock(v.millis);
        textDetail->setText(detail);
    }
    if (textStreak)
        textStreak->setText(Idioma::getText(applib::tags::streak) + ": " +
                            std::to_string(history.currentStreak(m_today)) + "   " +
                            Idioma::getText(applib::tags::bestStreak) + ": " + std::to_string(history.bestStreak()));
    const std::vector<DailyShareCard::Mark> m = DailyShareCard::marks(v.lines, target);
    // The number of images limits what is shown: marks beyond it are dropped, and images beyond
    // the last mark are hidden.
    for (std::size_t i = 0; i < marks.size(); ++i)
        if (engine::ui::Image* image = marks[i].get()) {
            image->gameObject()->setActive(i < m.size());
            if (i < m.size())
                image->color = m[i] == DailyShareCard::Mark::Reached ? kSolved
                               : m[i] == DailyShareCard::Mark::Used  ? kUsed
                                                                     : kUnused;
        }
    if (textPlay)
        textPlay->setText(Idioma::getText(v.counts ? applib::tags::dailyPlay : applib::tags::dailyReplay));
    if (textNote)
        textNote->setText(v.counts ? "" : Idioma::getText(applib::tags::dailyNotCounted));
    if (engine::GameObject* p = panelSolutions.get())
        p->setActive(v.revealed);
    if (textYourLines)
        textYourLines->setText(v.lines.empty() ? "\u2013" : joined(v.lines));
    if (textShortest) {
        std::vector<std::string> shortest;
        for (const puzzle::Operation& op : DailyGame::puzzleOf(m_day).solution)
            shortest.push_back(op.ToString());
        textShortest->setText(joined(shortest));
    }
    // Same condition as the handlers of these two buttons, which return early when the day has not
    // been played.
    for (engine::GameObject* b : {buttonShare.get(), buttonPicture.get()})
        if (b)
            b->setActive(v.played);

    for (int slot = 0; slot < kArchiveDays; ++slot) {
        engine::ui::Button* b = archive[static_cast<std::size_t>(slot)].get();
        if (!b)
            continue;
        const std::int64_t day = m_archiveEnd - (kArchiveDays - 1) + slot;
        // Slots can fall outside the playable days, below 1 after paging back or at today and
        // later when few days exist, so those are hidden.
        b->gameObject()->setActive(day >= 1 && day < m_today);
        // Reads the history alone, so an uncounted replay does not change a button's colour.
        const std::optional<DailyResult> r = history.resultOf(day);
        const engine::Color c = !r ? kOpen : r->solved ? kSolved : kMissed;
        b->colors = engine::ui::ColorBlock::shadesOf(c);
        if (auto* label = b->gameObject()->getComponentInChildren<engine::ui::Text>(true))
            label->setText("#" + std::to_string(day));
    }
    if (buttonEarlier)
        buttonEarlier->interactable = m_archiveEnd - kArchiveDays >= 1;
    if (buttonLater)
        buttonLater->interactable = m_archiveEnd < m_today - 1;
}

void CanvasDaily::buttonClickPlay() { (void)DailyGame::play(m_day); }

void CanvasDaily::buttonClickArchive(int slot) {
    // Must match the slot formula in refresh(), or a button would start a different day than its
    // label says.
    const std::int64_t day = m_archiveEnd - (kArchiveDays - 1) + slot;
    if (day >= 1 && day < m_today)
        (void)DailyGame::play(day);
}

void CanvasDaily::buttonClickEarlier() {
    // m_archiveEnd - kArchiveDays is the last day of the previous page, so paging stops once that
    // page would hold no day from 1 up.
    if (m_archiveEnd - kArchiveDays < 1)
        return;
    m_archiveEnd -= kArchiveDays;
    refresh();
}

void CanvasDaily::buttonClickLater() {
    if (m_archiveEnd >= m_today - 1)
        return;
    // Capped at yesterday, so the last page may overlap the one before: with 7 slots, end 95 and
    // today 100, the end becomes 99 and the slots show 93 to 99.
    m_archiveEnd = std::min(m_archiveEnd + kArchiveDays, m_today - 1);
    refresh();
}

void CanvasDaily::buttonClickShare() {
    const DayView v = view(m_day, m_today, DailyGame::history());
    if (!v.played)
        return;
    const int target = DailyGame::puzzleOf(m_day).puzzle.target;
    applib::Util::share(
        DailyShareCard::text(words(), m_day, v.solved, DailyShareCard::marks(v.lines, target), v.millis));
}

void CanvasDaily::buttonClickPicture() {
    const DayView v = view(m_day, m_today, DailyGame::history());
    if (!v.played)
        return;
    const int target = DailyGame::puzzleOf(m_day).puzzle.target;
    const std::optional<std::string> path =
        DailyCardPicture::save(words(), m_day, v.solved, DailyShareCard::marks(v.lines, target), v.millis);
    // No path means nothing was saved, and then no message appears.
    if (path)
        applib::Util::showToast(this, Idioma::getText(applib::tags::pictureSaved), 2.f);
}

} // namespace screens
