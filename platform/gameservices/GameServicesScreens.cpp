#include "platform/gameservices/GameServicesScreens.h"

#include "core/TextReplace.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "platform/Overlay.h"
#include "platform/StandInTexts.h"
#include "platform/gameservices/GameServices.h"

#include <functional>
#include <utility>

namespace platform::gameservices {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::HAlign;
namespace ov = platform::overlay;

const Color kShade{0, 0, 0, 0.6f};
const Color kPanel = Color::rgba8(34, 40, 52);
const Color kUnlocked = Color::rgba8(120, 210, 120);
constexpr float kPanelWidth = GameServicesScreens::kPanelWidth;
constexpr float kRowWidth = GameServicesScreens::kRowWidth;
const Color& kText = GameServicesScreens::kText;
const Color& kButton = GameServicesScreens::kButton;

engine::Ref<GameObject>& current() {
    static engine::Ref<GameObject> root;
    return root;
}

// back: what the close button and the back key do; empty: they close the screen.
void openScreen(float panelHeight, const std::string& title, std::function<void()> back,
                const std::function<void(GameObject*)>& fill) {
    if (!back)
        back = [] { GameServicesScreens::close(); };
    GameServicesScreens::close();
    engine::SceneManager::build([&] {
        GameObject* root =
            ov::createDialogRoot(GameServicesScreens::kRootName, GameServicesScreens::kSortingOrder, kShade);
        GameObject* panel =
            ov::panel(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, panelHeight}}, kPanel, 40)
                ->gameObject();
        ov::label(panel, "Title", ov::fromTop(30, kRowWidth, 110), title, 72, kText, HAlign::Center, true);
        fill(panel);
        ov::button(panel, "ButtonClose", ov::fromBottom(30, 480, 120), standInText("close", "Close"), kButton, kText)
            ->onClick.addListener(back);
        root->addComponent<ov::ClosesOnBack>()->close = back;
        ov::frameDialog(root, panel);
        current() = root;
    });
}

// A row of the given height whose top is y below the panel's top edge, its centre x from
// the panel's.
GameObject* row(GameObject* panel, const std::string& name, float y, float height, Color color, float x = 0,
                float width = kRowWidth) {
    return ov::panel(panel, name, ov::fromTop(y, width, height, x), color, 20)->gameObject();
}

// Where the i-th of count rows goes: one column, or on a wide panel the first half (the
// larger one) in the left column and the rest in the right.
struct Slot {
    int column = 0;
    std::size_t line = 0; // rows above it in its column
};
Slot slotOf(std::size_t i, std::size_t count, bool wide) {
    const std::size_t perColumn = wide ? (count + 1) / 2 : count;
    if (perColumn == 0 || i < perColumn)
        return {0, i};
    return {1, i - perColumn};
}
std::size_t linesOf(std::size_t count, bool wide) { return wide ? (count + 1) / 2 : count; }

const config::Board* boardConfig(std::string_view id) {
    for (const config::Board& b : config::kBoards)
        if (b.id == id)
            return &b;
    return nullptr;
}

} // namespace

// See-through, so a row reads on the dark panel and on the light one of a game's frame
// alike, under light or dark labels: about (52, 60, 76) on the dark one.
const Color GameServicesScreens::kRow{0.5f, 0.55f, 0.62f, 0.22f};
const Color GameServicesScreens::kPlayerRow = Color::rgba8(230, 140, 40);
const Color GameServicesScreens::kText = Color::white();
const Color GameServicesScreens::kDim = Color::rgba8(190, 198, 212);
const Color GameServicesScreens::kButton = Color::rgba8(70, 130, 220);

bool GameServicesScreens::wide() { return engine::ui::Canvas::isLandscape(); }

void GameServicesScreens::widen(GameObject* panel) { panel->rect.size.x = kWidePanelWidth; }

void GameServicesScreens::reopenOnTurn(GameObject* panel, std::function<void()> reopen) {
    panel->addComponent<ReopensOnTurn>()->reopen = std::move(reopen);
}

void ReopensOnTurn::awake() { m_wide = GameServicesScreens::wide(); }

void ReopensOnTurn::update() {
    if (GameServicesScreens::wide() == m_wide || !reopen)
        return;
    const GameObject* root = gameObject()->parent();
    if (!root || root != GameServicesScreens::root())
        return;
    for (const GameObject* layer : root->children())
        if (layer != gameObject() && layer->activeSelf() && layer->getComponent<ov::ClosesOnBack>())
            return; // a dialog over the screen: once it is closed
    const std::function<void()> open = std::move(reopen); // the call ends this object
    reopen = nullptr;
    open();
}

void GameServicesScreens::openPanel(float panelHeight, const std::string& title,
                                    const std::function<void(GameObject* panel)>& fill) {
    openScreen(panelHeight, title, {}, fill);
}

void GameServicesScreens::openPanel(float panelHeight, const std::string& title, std::function<void()> back,
                                    const std::function<void(GameObject* panel)>& fill) {
    openScreen(panelHeight, title, std::move(back), fill);
}

// Every text below may be several times its English length in another language, so each
// has the row's whole width to itself or a column sized for the longest translation.
void GameServicesScreens::openBoards() {
    const float rowHeight = 170;
    const bool twoColumns = wide();
    const auto lines = static_cast<float>(linesOf(config::kBoards.size(), twoColumns));
    const float height = 180 + lines * (rowHeight + 20) + 190;
    openScreen(height, standInText("leaderboards", "Leaderboards"), {}, [&](GameObject* panel) {
        reopenOnTurn(panel, [] { openBoards(); });
        if (twoColumns)
            widen(panel);
        const float width = twoColumns ? kColumnWidth : kRowWidth;
        for (std::size_t i = 0; i < config::kBoards.size(); ++i) {
            const config::Board& b = config::kBoards[i];
            const Slot at = slotOf(i, config::kBoards.size(), twoColumns);
            const float y = 180 + static_cast<float>(at.line) * (rowHeight + 20);
            // A white face tinted by the button, so a frame's button colour replaces the row's.
            GameObject* r = row(panel, "Board" + std::string(b.key), y, rowHeight, Color::white(),
                                twoColumns ? columnX(at.column) : 0, width);
            auto* button = r->addComponent<engine::ui::Button>();
            button->colors = engine::ui::ColorBlock::shadesOf(kRow);
            // The board leads back to this list.
            button->onClick.addListener([id = std::string(b.id)] { GameServicesScreens::openBoard(id, openBoards); });
            ov::label(r, "Name", {{0, 1}, {0, 1}, {40, -20}, {width - 260, 70}}, standInText(b.titleTag, b.title), 52,
                      kText, HAlign::Left, true);
            std::string value = standInText("gs_no_score", "No score yet");
            std::string rank;
            for (const Score& s : GameServices::boardRows(b.id))
                if (s.userId == config::kPlayerId) {
                    value = core::replaceAll(standInText(b.entryTag, b.entry), "{n}", standInNumber(s.value));
                    rank = "#" + std::to_string(s.rank);
                }
            ov::label(r, "Value", {{0, 0}, {0, 0}, {40, 20}, {width - 260, 56}}, value, 40, kDim, HAlign::Left);
            ov::label(r, "Rank", ov::fromRight(30, 190, 80), rank, 52, kText, HAlign::Right, true);
        }
    });
}

void GameServicesScreens::openBoard(std::string_view leaderboardId, std::function<void()> back) {
    const config::Board* board = boardConfig(leaderboardId);
    if (!board)
        return;
    const std::vector<Score> rows = GameServices::boardRows(leaderboardId);
    const float rowHeight = 120;
    const bool twoColumns = wide();
    const auto lines = static_cast<float>(linesOf(rows.size(), twoColumns));
    const float height = 180 + 90 + lines * (rowHeight + 12) + 130 + 170;
    // Columns: rank, name, value; the heads are the widest texts in them.
    const ov::Place rankColumn = ov::fromLeft(30, 210, 70);
    const ov::Place nameColumn = ov::fromLeft(260, 320, 70);
    const ov::Place valueColumn = ov::fromRight(30, 320, 70);
    // Turned, the board opens again with the same way back.
    std::function<void()> backAgain = back;
    openScreen(height, standInText(board->titleTag, board->title), std::move(back), [&](GameObject* panel) {
        reopenOnTurn(panel, [id = std::string(leaderboardId), backAgain] { openBoard(id, backAgain); });
        if (twoColumns)
            widen(panel);
        const float width = twoColumns ? kColumnWidth : kRowWidth;
        // The heads over each column of rows; the first keeps the name "Header".
        for (int column = 0; column < (twoColumns && rows.size() > 1 ? 2 : 1); ++column) {
            GameObject* header = ov::box(panel, column == 0 ? "Header" : "Header2",
                                         ov::fromTop(180, width, 70, twoColumns ? columnX(column) : 0));
            ov::label(header, "Rank", rankColumn, standInText("rank", "Rank"), 36, kDim, HAlign::Left);
            ov::label(header, "Name", nameColumn, standInText("player", "Player"), 36, kDim, HAlign::Left);
            ov::label(header, "Value", valueColumn, standInText(board->valueTag, board->valueLabel), 36, kDim,
                      HAlign::Right);
        }
        bool playerListed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Score& s = rows[i];
            const bool isPlayer = s.userId == config::kPlayerId;
            playerListed = playerListed || isPlayer;
            const Slot at = slotOf(i, rows.size(), twoColumns);
            const float y = 270 + static_cast<float>(at.line) * (rowHeight + 12);
            GameObject* r = row(panel, "Row" + std::to_string(i + 1), y, rowHeight, isPlayer ? kPlayerRow : kRow,
                                twoColumns ? columnX(at.column) : 0, width);
            ov::label(r, "Rank", rankColumn, "#" + std::to_string(s.rank), 48, kText, HAlign::Left, true);
            ov::label(r, "Name", nameColumn, s.userName, 48, kText, HAlign::Left, isPlayer);
            ov::label(r, "Value", valueColumn, standInNumber(s.value), 48, kText, HAlign::Right);
        }
        // Two lines' room: the note is a sentence.
        ov::label(panel, "Note", ov::fromTop(270 + lines * (rowHeight + 12) + 10, kRowWidth, 110),
                  playerListed ? "" : standInText("gs_no_score_note", "You have no score on this board yet"), 38, kDim);
    });
}

void GameServicesScreens::openAchievements() { openAchievements(GameServices::achievements()); }

void GameServicesScreens::openAchievements(const std::vector<AchievementState>& all) {
    int unlocked = 0;
    for (const AchievementState& a : all)
        unlocked += a.unlocked ? 1 : 0;
    // Name, description and state on lines of their own, each as wide as the row; 34 units
    // keep the small lines at 12 px or more from a 1280 x 720 window up.
    const float rowHeight = 160;
    const bool twoColumns = wide();
    const auto lines = static_cast<float>(linesOf(all.size(), twoColumns));
    const float height = 210 + lines * (rowHeight + 6) + 190;
    openScreen(height, standInText("achievements", "Achievements"), {}, [&](GameObject* panel) {
        reopenOnTurn(panel, [all] { openAchievements(all); });
        if (twoColumns)
            widen(panel);
        const float width = twoColumns ? kColumnWidth : kRowWidth;
        const std::string summary =
            core::replaceAll(standInText("gs_unlocked_count", "{n} of {total} unlocked", unlocked), "{total}",
                             std::to_string(all.size()));
        ov::label(panel, "Summary", ov::fromTop(140, kRowWidth, 60), summary, 40, kDim);
        for (std::size_t i = 0; i < all.size(); ++i) {
            const AchievementState& a = all[i];
            const Slot at = slotOf(i, all.size(), twoColumns);
            const float y = 210 + static_cast<float>(at.line) * (rowHeight + 6);
            GameObject* r = row(panel, "Achievement" + std::to_string(i + 1), y, rowHeight, kRow,
                                twoColumns ? columnX(at.column) : 0, width);
            ov::label(r, "Name", ov::fromTop(8, width - 60, 52), a.name, 40, a.unlocked ? kText : kDim, HAlign::Left,
                      true);
            ov::label(r, "Description", ov::fromTop(62, width - 60, 44), a.description, 34, kDim, HAlign::Left);
            std::string status = a.unlocked      ? standInText("unlocked", "Unlocked")
                                 : a.incremental ? std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps)
                                                 : standInText("locked", "Locked");
            ov::label(r, "State", ov::fromTop(110, width - 60, 44), status, 34, a.unlocked ? kUnlocked : kText,
                      HAlign::Left, true);
        }
    });
}

void GameServicesScreens::close() {
    if (GameObject* root = current().get(); root && !root->isDestroying())
        GameObject::destroy(root);
    current().reset();
}

bool GameServicesScreens::isOpen() {
    const GameObject* root = current().get();
    return root && !root->isDestroying();
}

GameObject* GameServicesScreens::root() { return isOpen() ? current().get() : nullptr; }

} // namespace platform::gameservices
