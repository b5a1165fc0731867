#include "platform/gameservices/GameServicesScreens.h"

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "platform/Overlay.h"
#include "platform/gameservices/GameServices.h"

#include <functional>

namespace platform::gameservices {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::HAlign;
namespace ov = platform::overlay;

const Color kShade{0, 0, 0, 0.6f};
const Color kPanel = Color::rgba8(34, 40, 52);
const Color kRow = Color::rgba8(52, 60, 76);
const Color kPlayerRow = Color::rgba8(230, 140, 40);
const Color kText = Color::white();
const Color kDim = Color::rgba8(190, 198, 212);
const Color kUnlocked = Color::rgba8(120, 210, 120);
const Color kButton = Color::rgba8(70, 130, 220);

constexpr float kPanelWidth = 1000;
constexpr float kRowWidth = 920;

engine::Ref<GameObject>& current() {
    static engine::Ref<GameObject> root;
    return root;
}

// Replaces any open screen with a fresh panel of the given height and title; fill adds the
// rows. The close button sits at the panel's foot.
void openScreen(float panelHeight, const std::string& title, const std::function<void(GameObject*)>& fill) {
    GameServicesScreens::close();
    engine::SceneManager::build([&] {
        GameObject* root = ov::createRoot(GameServicesScreens::kRootName, GameServicesScreens::kSortingOrder, kShade);
        GameObject* panel = ov::panel(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kPanelWidth, panelHeight}},
                                      kPanel, 40)->gameObject();
        ov::label(panel, "Title", ov::fromTop(30, kRowWidth, 110), title, 72, kText, HAlign::Center, true);
        fill(panel);
        ov::button(panel, "ButtonClose", ov::fromBottom(40, 480, 140), "Close", kButton, kText)
            ->onClick.addListener([] { GameServicesScreens::close(); });
        current() = root;
    });
}

// A row of the given height whose top is y below the panel's top edge.
GameObject* row(GameObject* panel, const std::string& name, float y, float height, Color color) {
    return ov::panel(panel, name, ov::fromTop(y, kRowWidth, height), color, 20)->gameObject();
}

const config::Board* boardConfig(std::string_view id) {
    for (const config::Board& b : config::kBoards)
        if (b.id == id)
            return &b;
    return nullptr;
}

} // namespace

std::string GameServicesScreens::groupThousands(std::int64_t value) {
    // Through the unsigned magnitude, so the most negative value has one too.
    const bool negative = value < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

void GameServicesScreens::openBoards() {
    const float rowHeight = 170;
    const float height = 180 + config::kBoards.size() * (rowHeight + 20) + 220;
    openScreen(height, "Leaderboards", [&](GameObject* panel) {
        float y = 180;
        for (const config::Board& b : config::kBoards) {
            GameObject* r = row(panel, "Board" + std::string(b.title), y, rowHeight, kRow);
            r->addComponent<engine::ui::Button>()->onClick.addListener(
                [id = std::string(b.id)] { GameServicesScreens::openBoard(id); });
            ov::label(r, "Name", ov::fromLeft(40, 420, 80), std::string(b.title), 56, kText, HAlign::Left, true);
            std::string value = "No score yet";
            std::string rank;
            for (const Score& s : GameServices::boardRows(b.id))
                if (s.userId == config::kPlayerId) {
                    value = std::string(b.valueLabel) + " " + groupThousands(s.value);
                    rank = "#" + std::to_string(s.rank);
                }
            ov::label(r, "Value", ov::fromRight(170, 520, 70), value, 44, kDim, HAlign::Right);
            ov::label(r, "Rank", ov::fromRight(30, 130, 70), rank, 48, kText, HAlign::Right, true);
            y += rowHeight + 20;
        }
    });
}

void GameServicesScreens::openBoard(std::string_view leaderboardId) {
    const config::Board* board = boardConfig(leaderboardId);
    if (!board)
        return;
    const std::vector<Score> rows = GameServices::boardRows(leaderboardId);
    const float rowHeight = 120;
    const float height = 180 + 90 + rows.size() * (rowHeight + 12) + 110 + 200;
    openScreen(height, std::string(board->title), [&](GameObject* panel) {
        GameObject* header = ov::box(panel, "Header", ov::fromTop(180, kRowWidth, 70));
        ov::label(header, "Rank", ov::fromLeft(30, 140, 60), "Rank", 40, kDim, HAlign::Left);
        ov::label(header, "Name", ov::fromLeft(190, 320, 60), "Player", 40, kDim, HAlign::Left);
        ov::label(header, "Value", ov::fromRight(30, 400, 60), std::string(board->valueLabel), 40, kDim, HAlign::Right);
        float y = 270;
        bool playerListed = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const Score& s = rows[i];
            const bool isPlayer = s.userId == config::kPlayerId;
            playerListed = playerListed || isPlayer;
            GameObject* r = row(panel, "Row" + std::to_string(i + 1), y, rowHeight, isPlayer ? kPlayerRow : kRow);
            ov::label(r, "Rank", ov::fromLeft(30, 140, 70), "#" + std::to_string(s.rank), 48, kText, HAlign::Left, true);
            ov::label(r, "Name", ov::fromLeft(190, 320, 70), s.userName, 48, kText, HAlign::Left, isPlayer);
            ov::label(r, "Value", ov::fromRight(30, 400, 70), groupThousands(s.value), 48, kText, HAlign::Right);
            y += rowHeight + 12;
        }
        ov::label(panel, "Note", ov::fromTop(y + 10, kRowWidth, 80),
                  playerListed ? "" : "You have no score on this board yet", 40, kDim);
    });
}

void GameServicesScreens::openAchievements() {
    const std::vector<AchievementState> all = GameServices::achievements();
    int unlocked = 0;
    for (const AchievementState& a : all)
        unlocked += a.unlocked ? 1 : 0;
    const float rowHeight = 140;
    const float height = 180 + 60 + all.size() * (rowHeight + 10) + 200;
    openScreen(height, "Achievements", [&](GameObject* panel) {
        ov::label(panel, "Summary", ov::fromTop(140, kRowWidth, 60),
                  std::to_string(unlocked) + " of " + std::to_string(all.size()) + " unlocked", 40, kDim);
        float y = 240;
        for (std::size_t i = 0; i < all.size(); ++i) {
            const AchievementState& a = all[i];
            GameObject* r = row(panel, "Achievement" + std::to_string(i + 1), y, rowHeight, kRow);
            ov::label(r, "Name", {{0, 1}, {0, 1}, {30, -14}, {600, 60}}, a.name, 44, a.unlocked ? kText : kDim,
                      HAlign::Left, true);
            ov::label(r, "Description", {{0, 0}, {0, 0}, {30, 14}, {620, 50}}, a.description, 32, kDim, HAlign::Left);
            std::string status = a.unlocked ? "Unlocked"
                                 : a.incremental ? std::to_string(a.currentSteps) + " / " + std::to_string(a.totalSteps)
                                                 : "Locked";
            ov::label(r, "State", ov::fromRight(30, 240, 70), status, 42, a.unlocked ? kUnlocked : kText,
                      HAlign::Right, true);
            y += rowHeight + 10;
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
