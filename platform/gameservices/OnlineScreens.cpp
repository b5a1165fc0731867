/*
 * Draws the online boards, achievements and account as panels filled from OnlineServices. An open
 * function puts up a loading message, takes a ticket and asks; the answer then replaces the
 * message with a failure text or with the finished screen. The board and account screens keep a
 * copy of their data, so a turn lays them out again without asking the service. The name and code
 * dialogs lie over the open screen and hold their objects in Refs, because an answer may come
 * after they are closed. When either succeeds, the account is loaded afresh.
 */
#include "platform/gameservices/OnlineScreens.h"

#include "core/DisplayName.h"
#include "core/TextReplace.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/GameServicesConfig.h"
#include "platform/gameservices/GameServicesScreens.h"
#include "platform/gameservices/OnlineServices.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform::gameservices {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::HAlign;
using Screens = GameServicesScreens;
using Outcome = OnlineServices::LoadOutcome;
namespace ov = platform::overlay;

constexpr float kRowWidth = Screens::kRowWidth;

// Each open starts a new ticket; an answer rebuilds its screen only while its ticket is
// the last one given and that screen is still open.
std::uint64_t& lastTicket() {
    // One counter serves all the screens here, so opening any of them outdates the answers the
    // others still wait for.
    static std::uint64_t ticket = 0;
    return ticket;
}

// Call it after the loading message is up, since it remembers the root open at that moment. If the
// boards take ticket 5 and the account then takes 6, the boards' answer finds 5 against 6 and is
// dropped. Closing the message has the same effect through the root check.
std::function<bool()> takeTicket() {
    const std::uint64_t ticket = ++lastTicket();
    engine::Ref<GameObject> root(Screens::root());
    return [ticket, root] { return ticket == lastTicket() && root.get() && Screens::root() == root.get(); };
}

// The switch has no default, so a compiler can warn when an outcome is added. Callers handle
// Loaded before they come here; it is listed only to complete the cases.
std::string outcomeText(Outcome o) {
    switch (o) {
    case Outcome::Offline:
        return standInText("gs_offline", "No connection to the game server. Check your connection and try again.");
    case Outcome::Unavailable:
        return standInText("gs_unavailable", "The game server cannot answer now. Try again in a moment.");
    case Outcome::Refused:
    case Outcome::Loaded: break;
    }
    return standInText("gs_refused", "The game server did not accept this device's account.");
}

// A message in the panel where the rows would be: loading, or why nothing came (with a
// retry when asking again may help). back: what the close button and the back key do, as
// on the screen the message stands for; empty: they close it.
void openMessage(const std::string& title, const std::string& message, const std::function<void()>& retry,
                 std::function<void()> back = {}) {
    // The panel is 670 high without a retry button and 820 with one. An empty retry function both
    // leaves the button out and saves its room.
    const float height = 180 + 300 + (retry ? 150.f : 0.f) + 190;
    Screens::openPanel(height, title, std::move(back), [&](GameObject* panel) {
        ov::label(panel, "Message", ov::fromTop(180, kRowWidth, 280), message, 44, Screens::kDim);
        if (retry)
            ov::button(panel, "ButtonRetry", ov::fromBottom(180, 480, 120), standInText("retry", "Try again"),
                       Screens::kButton, Screens::kText)
                ->onClick.addListener(retry);
    });
}

void openLoading(const std::string& title, std::function<void()> back = {}) {
    openMessage(title, standInText("loading", "Loading…"), {}, std::move(back));
}

// A refused account would be refused again, so Refused drops the retry and the player gets the
// message alone.
void openFailure(const std::string& title, Outcome o, std::function<void()> retry, std::function<void()> back = {}) {
    openMessage(title, outcomeText(o), o == Outcome::Refused ? std::function<void()>() : std::move(retry),
                std::move(back));
}

// The account and a board opened from the boards' list lead back to it.
void backToBoards() { OnlineScreens::openBoards(); }

// The pointer leads into the constant table and not to a copy, so callbacks may keep it while they
// wait for an answer. An unknown identifier gives null.
const config::Board* boardConfig(std::string_view id) {
    for (const config::Board& b : config::kBoards)
        if (b.id == id)
            return &b;
    return nullptr;
}

// The board's own wording is looked up first and the number put in afterwards, so a translation
// may place {n} anywhere in its sentence.
std::string entryText(const config::Board& b, const Score& s) {
    return core::replaceAll(standInText(b.entryTag, b.entry), "{n}", standInNumber(s.value));
}

// Columns of a board's rows: rank, name, value; the name has the room a 24-character name
// needs in a full-width row, and what is left between the others in a wide panel's column.
const ov::Place kRankColumn = ov::fromLeft(24, 150, 60);
const ov::Place kValueColumn = ov::fromRight(24, 250, 60);
// The name takes what the rank on its left and the value on its right leave, up to 470. A row 800
// wide leaves 800 - 184 - 24 - 250 = 342; from 928 on the name has its full 470.
ov::Place nameColumn(float rowWidth) { return ov::fromLeft(184, std::min(470.f, rowWidth - 184 - 24 - 250), 60); }
constexpr float kBoardRow = 76;
constexpr float kBoardGap = 6;

// Where a column of a board's rows goes across the panel: its centre x and width.
struct Lane {
    float x = 0;
    float width = kRowWidth;
};
// With one column the index does not matter: both lanes are then the centred full-width one, so
// callers can place left and right parts without a case of their own.
Lane laneOf(bool twoColumns, int column) {
    return twoColumns ? Lane{Screens::columnX(column), Screens::kColumnWidth} : Lane{};
}

// Returns the y just below the last row and its gap, where the caller may go on. Each row takes 76
// + 6 = 82, so three rows from 290 end at 536. With no rows y comes back unchanged.
float boardRows(GameObject* panel, const std::string& prefix, float y, const std::vector<Score>& rows, Lane lane = {}) {
    const std::string me = OnlineServices::playerId();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Score& s = rows[i];
        // Without the empty check, a row lacking a user id would be marked as the player's while
        // the player has no id yet.
        const bool isPlayer = !me.empty() && s.userId == me;
        GameObject* r = ov::panel(panel, prefix + std::to_string(i + 1), ov::fromTop(y, lane.width, kBoardRow, lane.x),
                                  isPlayer ? Screens::kPlayerRow : Screens::kRow, 16)
                            ->gameObject();
        ov::label(r, "Rank", kRankColumn, "#" + std::to_string(s.rank), 40, Screens::kText, HAlign::Left, true);
        // A name is one line at the row's size, cut at its column: a name of wide letters
        // or of one long word would otherwise be drawn smaller until it fit.
        engine::ui::Text* name =
            ov::label(r, "Name", nameColumn(lane.width), s.userName, 40, Screens::kText, HAlign::Left, isPlayer);
        name->wrap = false;
        name->clip = true;
        ov::label(r, "Value", kValueColumn, standInNumber(s.value), 40, Screens::kText, HAlign::Right);
        y += kBoardRow + kBoardGap;
    }
    return y;
}

// Lays out one loaded board. Without a score of the player's own, the line on top says so and the
// rows around the player are left out, whatever data.around holds.
void showBoard(const config::Board& b, const OnlineServices::Board& data, std::function<void()> back) {
    const std::string title = standInText(b.titleTag, b.title);
    const std::string me = OnlineServices::playerId();
    const bool inTop = std::any_of(data.top.begin(), data.top.end(), [&](const Score& s) { return s.userId == me; });
    // The rows around the player add what the top does not show already.
    const bool showAround = data.me && !inTop && !data.around.empty();
    const auto rowsHeight = [](std::size_t n) { return static_cast<float>(n) * (kBoardRow + kBoardGap); };
    // Wide: the top ten under their heads on the left; the player's line and the rows
    // around the player on the right.
    const bool twoColumns = Screens::wide();
    // The height must follow the positions used below. With ten top rows and five around, one
    // column needs 290 + 15 * 82 + 70 + 60 + 190 = 1840. Two columns need only the taller side:
    // the larger of 210 + 820 + 60 = 1090 and 354 + 410 = 764, plus 190, gives 1280.
    const float height = twoColumns ? std::max(210 + rowsHeight(data.top.size()) + 60,
                                               showAround ? 354 + rowsHeight(data.around.size()) : 0.f) +
                                          190
                                    : 290 + rowsHeight(data.top.size() + (showAround ? data.around.size() : 0)) +
                                          (showAround ? 70.f : 0.f) + 60 + 190;
    // Turned, the board is shown again with the same way back.
    std::function<void()> backAgain = back;
    Screens::openPanel(height, title, std::move(back), [&](GameObject* panel) {
        // This callback outlives the call, so it owns copies of the data and the way back. The
        // board is held by reference, which is sound because it is an entry of config::kBoards.
        // backAgain was copied earlier because back has been moved from by now.
        Screens::reopenOnTurn(panel, [&b, data, backAgain] { showBoard(b, data, backAgain); });
        if (twoColumns)
            Screens::widen(panel);
        const Lane left = laneOf(twoColumns, 0);
        const Lane right = laneOf(twoColumns, 1);
        const std::string mine =
            data.me ? standInText("gs_your_rank", "Your rank: {n}", data.me->rank) + "  ·  " + entryText(b, *data.me)
                    : standInText("gs_no_score_note", "You have no score on this board yet");
        // Two lines' room in a column.
        ov::label(panel, "Me", ov::fromTop(140, right.width, twoColumns ? 130 : 70, right.x), mine, 40, Screens::kText,
                  HAlign::Center, true);
        // In one column the heads start at 220, below the player's line at 140. In two columns
        // that line stands in the right lane, so the heads can start at 140 themselves.
        const float headerY = twoColumns ? 140 : 220;
        GameObject* header = ov::box(panel, "Header", ov::fromTop(headerY, left.width, 64, left.x));
        ov::label(header, "Rank", kRankColumn, standInText("rank", "Rank"), 34, Screens::kDim, HAlign::Left);
        ov::label(header, "Name", nameColumn(left.width), standInText("player", "Player"), 34, Screens::kDim,
                  HAlign::Left);
        ov::label(header, "Value", kValueColumn, standInText(b.valueTag, b.valueLabel), 34, Screens::kDim,
                  HAlign::Right);
        // The rows start 70 below the heads, at 210 or 290, the figures the height above counts
        // with.
        const float y = boardRows(panel, "Row", headerY + 70, data.top, left);
        if (data.top.empty())
            ov::label(panel, "Empty", ov::fromTop(y, left.width, 60, left.x), standInText("no_scores", "No scores yet"),
                      40, Screens::kDim);
        if (showAround) {
            // In one column the part follows the last top row: 6 of space and 64 for its title
            // make the 70 added to the height. In two columns it starts at 290 under the player's
            // line, and its rows at 354.
            const float aroundY = twoColumns ? 290 : y + 6;
            ov::label(panel, "AroundTitle", ov::fromTop(aroundY, right.width, 60, right.x),
                      standInText("gs_around_you", "Around you"), 38, Screens::kDim, HAlign::Left, true);
            boardRows(panel, "Around", aroundY + 64, data.around, right);
        }
    });
}

// Lists the boards in the order of config::kBoards, each row a button that opens its board. The
// data is the answer already loaded, so turning the screen only moves the rows.
void showBoards(const OnlineServices::Standings& data) {
    const float rowHeight = 170;
    const bool twoColumns = Screens::wide();
    // Wide: the first half of the boards on the left, the rest on the right.
    const std::size_t perColumn = twoColumns ? (config::kBoards.size() + 1) / 2 : config::kBoards.size();
    // Only the longer column counts. Five boards in two columns give three rows, 180 + 3 * 190 +
    // 150 + 190 = 1090; in one column they give 1470.
    const float height = 180 + static_cast<float>(perColumn) * (rowHeight + 20) + 150 + 190;
    Screens::openPanel(height, standInText("leaderboards", "Leaderboards"), [&](GameObject* panel) {
        Screens::reopenOnTurn(panel, [data] { showBoards(data); });
        if (twoColumns)
            Screens::widen(panel);
        for (std::size_t i = 0; i < config::kBoards.size(); ++i) {
            const config::Board& b = config::kBoards[i];
            const Lane lane = laneOf(twoColumns, i < perColumn ? 0 : 1);
            // The remainder starts the right column at the top again: with three rows to a column,
            // board 3 is row 0 there.
            const float y = 180 + static_cast<float>(i % perColumn) * (rowHeight + 20);
            GameObject* r = ov::panel(panel, "Board" + std::string(b.key),
                                      ov::fromTop(y, lane.width, rowHeight, lane.x), Color::white(), 20)
                                ->gameObject();
            auto* button = r->addComponent<engine::ui::Button>();
            button->colors = engine::ui::ColorBlock::shadesOf(Screens::kRow);
            // The listener runs long after this loop, so it owns a copy of the identifier.
            button->onClick.addListener([id = std::string(b.id)] { OnlineScreens::openBoard(id, backToBoards); });
            ov::label(r, "Name", {{0, 1}, {0, 1}, {40, -20}, {lane.width - 260, 70}}, standInText(b.titleTag, b.title),
                      52, Screens::kText, HAlign::Left, true);
            // The entries are matched to the boards by index alone, so both must keep the same
            // order. A board without an entry keeps its row, with a note for the value and an
            // empty rank.
            const std::optional<Score>& s = data.entries[i];
            ov::label(r, "Value", {{0, 0}, {0, 0}, {40, 20}, {lane.width - 260, 56}},
                      s ? entryText(b, *s) : standInText("gs_no_score", "No score yet"), 40, Screens::kDim,
                      HAlign::Left);
            ov::label(r, "Rank", ov::fromRight(30, 190, 80), s ? "#" + std::to_string(s->rank) : "", 52, Screens::kText,
                      HAlign::Right, true);
        }
        ov::button(panel, "ButtonAccount", ov::fromBottom(180, 480, 120), standInText("gs_account", "Account"),
                   Screens::kButton, Screens::kText)
            ->onClick.addListener([] { OnlineScreens::openAccount(); });
    });
}

// --- Dialogs over a screen ---

struct Dialog {
    // Both pointers are null when no screen was open to carry the dialog, so check root before
    // filling the panel.
    GameObject* root = nullptr;
    GameObject* panel = nullptr;
};

// A dialog drawn over the open screen, as the last child of its root: the screen's close
// and the back key (the dialog first) end it. Its maker calls ov::frameDialog once the
// panel is filled, so the frame dresses every label of it.
Dialog openDialog(const std::string& name, float height, const std::string& title) {
    Dialog d;
    GameObject* screen = Screens::root();
    if (!screen)
        return d;
    engine::SceneManager::build([&] {
        d.root = GameObject::create(name, screen);
        d.root->rect.stretch = true;
        d.root->addComponent<engine::ui::Image>()->color = Color{0, 0, 0, 0.5f};
        d.panel = ov::panel(d.root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {Screens::kPanelWidth, height}},
                            Color::rgba8(44, 52, 66), 40)
                      ->gameObject();
        // Two lines' room: some languages' titles need them.
        ov::label(d.panel, "Title", ov::fromTop(22, kRowWidth, 122), title, 52, Screens::kText, HAlign::Center, true);
        engine::Ref<GameObject> self(d.root);
        // The close action holds a Ref and not the pointer, as the object may be gone when it
        // runs. The isDestroying test keeps a second close from destroying it twice.
        d.root->addComponent<ov::ClosesOnBack>()->close = [self] {
            if (GameObject* o = self.get(); o && !o->isDestroying())
                GameObject::destroy(o);
        };
    });
    return d;
}

// Does nothing for a dialog that is already gone or on its way out, so a button may call it at any
// time.
void closeDialog(const engine::Ref<GameObject>& dialog) {
    if (GameObject* o = dialog.get(); o && !o->isDestroying())
        GameObject::destroy(o);
}

// The field draws through two labels on the same spot, one for the typed text and one for the
// hint, both inset by 30 on each side of the box.
engine::ui::InputField* inputField(GameObject* panel, float y, int limit, const std::string& hint) {
    // Grey, so the field stands out on the white frame a game's dialogs get.
    engine::ui::Image* box = ov::panel(panel, "Input", ov::fromTop(y, kRowWidth, 130), Color::rgba8(228, 232, 240), 20);
    auto* field = box->gameObject()->addComponent<engine::ui::InputField>();
    field->characterLimit = limit;
    field->textComponent = ov::label(box->gameObject(), "Text", ov::fromLeft(30, kRowWidth - 60, 100), "", 52,
                                     Color::rgba8(20, 24, 32), HAlign::Left);
    field->placeholder = ov::label(box->gameObject(), "Placeholder", ov::fromLeft(30, kRowWidth - 60, 100), hint, 44,
                                   Color::rgba8(120, 126, 140), HAlign::Left);
    return field;
}

// A null button or an object without a Button is passed over, so callers can hand in what a Ref
// returns without testing it.
void setButtonEnabled(GameObject* button, bool enabled) {
    if (auto* b = button ? button->getComponent<engine::ui::Button>() : nullptr)
        b->interactable = enabled;
}

// A label that no longer exists is skipped. Answers of the service rely on this, since the screen
// they write to may have closed meanwhile.
void setLabel(const engine::Ref<GameObject>& o, const std::string& text) {
    if (auto* t = o.get() ? o.get()->getComponent<engine::ui::Text>() : nullptr)
        t->setText(text);
}

// Shows, while the player types, the name as others will see it, and allows saving only while
// checkName accepts the text. current is empty for a player who has not chosen a name.
void openNameDialog(const std::string& current) {
    Dialog d = openDialog("NameDialog", 180 + 150 + 80 + 90 + 170 + 60, standInText("gs_change_name", "Change name"));
    if (!d.root)
        return;
    engine::SceneManager::build([&] {
        // The field takes 8 more than a name may have, so that a name slightly too long can be
        // typed and the hint can explain it, instead of the input just stopping.
        engine::ui::InputField* field = inputField(d.panel, 150, static_cast<int>(core::kMaxNameCodePoints) + 8,
                                                   standInText("gs_display_name", "Display name"));
        engine::Ref<GameObject> hint(
            ov::label(d.panel, "Hint", ov::fromTop(300, kRowWidth, 70), "", 36, Screens::kDim)->gameObject());
        engine::Ref<GameObject> preview(
            ov::label(d.panel, "Preview", ov::fromTop(370, kRowWidth, 80), "", 48, Screens::kText, HAlign::Center, true)
                ->gameObject());
        engine::Ref<GameObject> save(ov::button(d.panel, "ButtonSave", ov::fromBottom(40, 430, 120, 225),
                                                standInText("save", "Save"), Screens::kButton, Screens::kText)
                                         ->gameObject());
        ov::button(d.panel, "ButtonCancel", ov::fromBottom(40, 430, 120, -225), standInText("cancel", "Cancel"),
                   Color::rgba8(90, 98, 114), Screens::kText)
            ->onClick.addListener([dialog = engine::Ref<GameObject>(d.root)] { closeDialog(dialog); });
        ov::frameDialog(d.root, d.panel);
        // An empty checked name means refused: the hint gives the reason, the preview goes blank
        // and Save is disabled. Otherwise the preview shows the cleaned text, which may differ
        // from what was typed.
        auto refresh = [hint, preview, save](const std::string& typed) {
            const OnlineScreens::NameCheck check = OnlineScreens::checkName(typed);
            setLabel(hint, check.name.empty() ? check.why
                                              : standInText("gs_name_prompt", "Other players will see this name:"));
            setLabel(preview, check.name);
            setButtonEnabled(save.get(), !check.name.empty());
        };
        field->onValueChanged.addListener(refresh);
        field->setText(current);
        // Called directly as well, so the hint, preview and button are right from the start even
        // if setting the text notifies no listener.
        refresh(current);
        engine::Ref<engine::ui::InputField> fieldRef(field);
        save.get()->getComponent<engine::ui::Button>()->onClick.addListener(
            [fieldRef, hint, save, dialog = engine::Ref<GameObject>(d.root)] {
                const engine::ui::InputField* f = fieldRef.get();
                if (!f)
                    return;
                // The text is checked again at the click, and the cleaned name is what goes to the
                // service, not the raw input.
                const OnlineScreens::NameCheck check = OnlineScreens::checkName(f->text());
                if (check.name.empty())
                    return;
                // Disabled while the request is under way, so a second tap cannot send it again.
                // Only a failure enables it again, since success replaces the whole screen.
                setButtonEnabled(save.get(), false);
                OnlineServices::setDisplayName(check.name, [hint, save, dialog](Outcome o, const std::string&) {
                    // If the player closed the dialog meanwhile, the answer is dropped, so it
                    // cannot pull them back to the account screen from wherever they went.
                    if (!dialog.get())
                        return;
                    if (o == Outcome::Loaded) {
                        // The account screen under the dialog reloads with the name stored.
                        OnlineScreens::openAccount();
                        return;
                    }
                    setLabel(hint, outcomeText(o));
                    setButtonEnabled(save.get(), true);
                });
            });
    });
}

// --- The account's move between devices ---
using Redeem = OnlineServices::RedeemOutcome;

// Takes over an account from another device. The dialog stays open with the typed code in place
// until the service accepts it, so a typing slip can be corrected.
void openCodeDialog() {
    Dialog d = openDialog("CodeDialog", 180 + 150 + 110 + 170 + 60,
                          standInText("gs_enter_code", "Enter a code from another device"));
    if (!d.root)
        return;
    engine::SceneManager::build([&] {
        engine::ui::InputField* field = inputField(d.panel, 150, 64, standInText("gs_code_prompt", "Recovery code"));
        engine::Ref<GameObject> hint(ov::label(d.panel, "Hint", ov::fromTop(300, kRowWidth, 110),
                                               standInText("gs_code_hint", "Type the code your other device shows"), 36,
                                               Screens::kDim)
                                         ->gameObject());
        engine::ui::Button* use = ov::button(d.panel, "ButtonUse", ov::fromBottom(40, 430, 120, 225),
                                             standInText("OK", "OK"), Screens::kButton, Screens::kText);
        ov::button(d.panel, "ButtonCancel", ov::fromBottom(40, 430, 120, -225), standInText("cancel", "Cancel"),
                   Color::rgba8(90, 98, 114), Screens::kText)
            ->onClick.addListener([dialog = engine::Ref<GameObject>(d.root)] { closeDialog(dialog); });
        ov::frameDialog(d.root, d.panel);
        use->onClick.addListener([fieldRef = engine::Ref<engine::ui::InputField>(field), hint,
                                  dialog = engine::Ref<GameObject>(d.root)] {
            const engine::ui::InputField* f = fieldRef.get();
            if (!f || f->text().empty())
                return;
            // The answer acts only while the dialog exists. Success opens the account screen anew,
            // so it shows the profile that now applies; the two failures only change the hint.
            OnlineServices::redeemRecoveryCode(f->text(), [hint, dialog](Redeem r) {
                if (!dialog.get())
                    return;
                switch (r) {
                case Redeem::Success: OnlineScreens::openAccount(); return;
                case Redeem::UnknownCode:
                    setLabel(hint, standInText("gs_code_unknown", "That code is not known. Check it and try again."));
                    return;
                case Redeem::Unreachable: setLabel(hint, outcomeText(Outcome::Offline)); return;
                }
            });
        });
    });
}

void showAccount(const OnlineServices::Profile& p) {
    // Wide: the name on the left, the move to another device on the right, each from the
    // top of its column.
    const bool twoColumns = Screens::wide();
    const Lane left = laneOf(twoColumns, 0);
    const Lane right = laneOf(twoColumns, 1);
    // The move's last button ends 390 + 110 = 500 below this: at 660 in two columns and 1060 in
    // one, which the height below covers with 670 and 1060.
    const float moveY = twoColumns ? 160 : 560; // where the move's part starts
    const float height = (twoColumns ? 670 : 1060) + 40 + 190;
    Screens::openPanel(height, standInText("gs_account", "Account"), backToBoards, [&](GameObject* panel) {
        // The profile is captured by value, so a turn shows the same name again. A code that was
        // on display is not part of it and has to be asked for again.
        Screens::reopenOnTurn(panel, [p] { showAccount(p); });
        if (twoColumns)
            Screens::widen(panel);
        ov::label(panel, "NameLabel", ov::fromTop(160, left.width, 60, left.x),
                  standInText("gs_display_name", "Display name"), 38, Screens::kDim);
        ov::label(panel, "Name", ov::fromTop(220, left.width, 90, left.x), OnlineServices::shownName(p.player, p.name),
                  60, Screens::kText, HAlign::Center, true);
        ov::label(panel, "NameNote", ov::fromTop(310, left.width, 60, left.x),
                  p.name.empty() ? standInText("gs_no_name", "No name chosen yet") : "", 34, Screens::kDim);
        // The dialog gets the chosen name itself, not the text shownName made for display, so a
        // player without a name starts with an empty field.
        ov::button(panel, "ButtonChangeName", ov::fromTop(380, 600, 120, left.x),
                   standInText("gs_change_name", "Change name"), Screens::kButton, Screens::kText)
            ->onClick.addListener([name = p.name] { openNameDialog(name); });
        ov::label(
            panel, "RecoveryNote", ov::fromTop(moveY, right.width, 110, right.x),
            standInText("gs_recovery_note", "Playing on another device too? Take this account there with a code."), 36,
            Screens::kDim);
        ov::button(panel, "ButtonShowCode", ov::fromTop(moveY + 120, 800, 110, right.x),
                   standInText("gs_show_code", "Show my code"), Screens::kButton, Screens::kText)
            ->onClick.addListener([] {
                // The code's label is created after this button, so it is looked up at the click
                // by its path under the root. With no screen open the Ref is null and setLabel
                // does nothing.
                engine::Ref<GameObject> code(Screens::root() ? Screens::root()->findChild("Panel/Code") : nullptr);
                setLabel(code, standInText("loading", "Loading…"));
                // No ticket is needed here: the answer touches only this label, and the Ref is
                // null once the label is gone.
                OnlineServices::recoveryCode([code](std::optional<std::string> got) {
                    setLabel(code, got ? *got : outcomeText(Outcome::Offline));
                });
            });
        ov::label(panel, "Code", ov::fromTop(moveY + 240, right.width, 140, right.x), "", 38, Screens::kText,
                  HAlign::Center, true);
        ov::button(panel, "ButtonEnterCode", ov::fromTop(moveY + 390, 800, 110, right.x),
                   standInText("gs_enter_code", "Enter a code from another device"), Screens::kButton, Screens::kText)
            ->onClick.addListener([] { openCodeDialog(); });
    });
}

} // namespace

void OnlineScreens::openBoards() {
    const std::string title = standInText("leaderboards", "Leaderboards");
    openLoading(title);
    // The capture takes its ticket after the loading message is open and before the request
    // starts, so even an answer given at once finds its screen current.
    OnlineServices::loadStandings([current = takeTicket(), title](const OnlineServices::Standings& data) {
        if (!current())
            return;
        if (data.outcome != Outcome::Loaded)
            return openFailure(title, data.outcome, [] { openBoards(); });
        showBoards(data);
    });
}

// back travels through loading, failure, retry and the board itself, so the way out is the same in
// each. An unknown identifier opens nothing and leaves the present screen as it is.
void OnlineScreens::openBoard(std::string_view leaderboardId, const std::function<void()>& back) {
    const config::Board* b = boardConfig(leaderboardId);
    if (!b)
        return;
    const std::string title = standInText(b->titleTag, b->title);
    openLoading(title, back);
    OnlineServices::loadBoard(leaderboardId, kTopCount, kAroundEachSide,
                              [current = takeTicket(), title, b, back](const OnlineServices::Board& data) {
                                  if (!current())
                                      return;
                                  // Retrying uses the identifier from the table, because
                                  // leaderboardId is a view that may no longer be valid when the
                                  // answer comes.
                                  if (data.outcome != Outcome::Loaded)
                                      return openFailure(
                                          title, data.outcome, [b, back] { openBoard(b->id, back); }, back);
                                  showBoard(*b, data, back);
                              });
}

// The achievements arrive as part of the profile, so the whole profile is loaded and only that
// part passed on. No way back is given, so closing simply closes.
void OnlineScreens::openAchievements() {
    const std::string title = standInText("achievements", "Achievements");
    openLoading(title);
    OnlineServices::loadProfile([current = takeTicket(), title](const OnlineServices::Profile& p) {
        if (!current())
            return;
        if (p.outcome != Outcome::Loaded)
            return openFailure(title, p.outcome, [] { openAchievements(); });
        Screens::openAchievements(p.achievements);
    });
}

// Also the last step of a changed name and of an accepted code: the profile is always asked for
// anew, never patched on the screen. Loading, failure and account all lead back to the boards.
void OnlineScreens::openAccount() {
    const std::string title = standInText("gs_account", "Account");
    openLoading(title, backToBoards);
    OnlineServices::loadProfile([current = takeTicket(), title](const OnlineServices::Profile& p) {
        if (!current())
            return;
        if (p.outcome != Outcome::Loaded)
            return openFailure(
                title, p.outcome, [] { openAccount(); }, backToBoards);
        showAccount(p);
    });
}

// Exactly one half of the result is filled: the cleaned name when it is accepted, or a reason in
// the player's language. Callers therefore test only whether name is empty.
OnlineScreens::NameCheck OnlineScreens::checkName(std::string_view typed) {
    std::string why;
    std::optional<std::string> name = core::cleanDisplayName(typed, &why);
    if (name)
        return {std::move(*name), {}};
    // The service's reasons are English sentences; the player reads one of three.
    if (why.starts_with("no visible character"))
        return {{}, standInText("gs_name_empty", "Type a name")};
    // Reasons are told apart by how they begin, so these phrases must match the wording of
    // core::cleanDisplayName. A reason that matches neither ends in the message about a character
    // that cannot be shown. With a limit of 24 this one reads "At most 24 characters".
    if (why.starts_with("longer than"))
        return {{},
                standInText("gs_name_too_long", "At most {n} characters",
                            static_cast<long long>(core::kMaxNameCodePoints))};
    return {{}, standInText("gs_name_bad_char", "This name holds a character that cannot be shown")};
}

} // namespace platform::gameservices
