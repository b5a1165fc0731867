/*
 * Builds the object tree of the daily coin toast in code and registers that builder under
 * kTemplate, so the scene manager can create the toast by name. The tree grows from the root
 * canvas through the panel to the message and the coin pack, and the CoinsEffect comes last
 * because it is handed the objects made before it. The message text, the coin counter and the hold
 * are left open here: DailyCoinsManager::showToast fills them in on the new instance.
 */
#include "coins/CanvasToastDailyCoins.h"

#include "applib/CanvasToast.h"
#include "coins/CoinsEffect.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace coins {
namespace {

using engine::GameObject;

// Creates a child of parent and sets its rectangle; x and y are an offset from the anchor, which
// is a fraction of the parent, so {0.5, 0.5} is its middle.
GameObject* place(const char* name, GameObject* parent, engine::Vec2 anchor, float x, float y, float w, float h) {
    GameObject* o = GameObject::create(name, parent);
    o->rect.anchor = anchor;
    o->rect.size = {w, h};
    o->localPosition = {x, y, 0};
    return o;
}

// The label starts without text; its owner writes it later.
engine::ui::Text* addLabel(GameObject* o, float size, engine::Color color) {
    auto* text = o->addComponent<engine::ui::Text>();
    text->color = color;
    text->fontSize = size;
    text->bold = true;
    text->raycastTarget = false;
    return text;
}

} // namespace

void CanvasToastDailyCoins::registerTemplate() {
    if (!engine::SceneManager::hasTemplate(kTemplate))
        engine::SceneManager::registerTemplate(kTemplate, &CanvasToastDailyCoins::build);
}

GameObject* CanvasToastDailyCoins::build(GameObject* parent) {
    GameObject* root = GameObject::create(kTemplate, parent);
    // DailyCoinsManager::showToast looks for this tag twice: before showing, to keep to one toast
    // at a time, and after the wait, to find what it must destroy.
    root->tag = applib::CanvasToast::kTag;
    root->addComponent<engine::ui::Canvas>()->sortingOrder = kSortingOrder;

    // One band: the message over the pack and its count, low enough to fit a screen's
    // toast slot above its controls.
    GameObject* panel = place("Toast", root, {0.5f, 0.5f}, 0, -120, 900, 270);
    auto* background = panel->addComponent<engine::ui::Image>();
    background->color = {0.13f, 0.13f, 0.13f, applib::CanvasToast::kBackingAlpha};
    background->cornerRadius = 48;
    background->raycastTarget = false;
    panel->addComponent<applib::ToastPlacement>();

    // Message and pack share the panel's height: 100 + 140 leaves 30 of its 270 units free.
    GameObject* message = place("TextToast", panel, {0.5f, 1}, 0, -60, 840, 100);
    addLabel(message, 52, engine::Color::white());

    GameObject* pack = place("CoinsPack", panel, {0.5f, 0}, 0, 85, 820, 140);
    GameObject* picture = place("paquetCoin", pack, {0.5f, 0.5f}, -70, 0, 140, 140);
    auto* packImage = picture->addComponent<engine::ui::Image>();
    packImage->setSprite("paquetCoin");
    // Without the picture a rounded orange tile stands in for the pack.
    if (!packImage->sprite) {
        packImage->color = engine::Color::rgba8(255, 160, 0);
        packImage->cornerRadius = 30;
    }
    packImage->raycastTarget = false;
    // A child of the picture, so the count disappears together with it.
    GameObject* count = place("TextCoinDown", picture, {1, 0.5f}, 130, 0, 200, 110);
    auto* countText = addLabel(count, 76, engine::Color::rgba8(255, 213, 79));
    countText->hAlign = engine::ui::HAlign::Left;
    // Same anchor and offset as the picture, so coins emerge from its middle.
    GameObject* release = place("coinsNewCoins", pack, {0.5f, 0.5f}, -70, 0, 10, 10);

    auto* effect = pack->addComponent<CoinsEffect>();
    effect->coinsNewCoins = release;
    effect->paquetCoin = picture;
    effect->textCoinDown = countText;
    return root;
}

} // namespace coins
