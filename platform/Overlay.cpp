/*
 * Builds canvas screens out of a few nested helpers and closes the topmost layer on request. box
 * creates the placed object, panel and label add a graphic to it, and button puts a caption on a
 * panel. The dialog frame is one shared callback, set by setDialogFrame and run by frameDialog, so
 * it has to be set before a dialog is framed.
 */
#include "platform/Overlay.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace platform::overlay {

engine::GameObject* createRoot(const std::string& name, int sortingOrder, engine::Color shade) {
    engine::GameObject* root = engine::GameObject::create(name);
    root->addComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
    engine::GameObject* shadeObject = engine::GameObject::create("Shade", root);
    shadeObject->rect.stretch = true;
    shadeObject->addComponent<engine::ui::Image>()->color = shade;
    return root;
}

namespace {

// Built on first use and empty until setDialogFrame fills it.
DialogFrame& dialogFrame() {
    static DialogFrame frame;
    return frame;
}

} // namespace

void setDialogFrame(DialogFrame frame) { dialogFrame() = std::move(frame); }

// Unlike createRoot, this puts the shade image on the root itself, so there is no "Shade" child.
engine::GameObject* createDialogRoot(const std::string& name, int sortingOrder, engine::Color shade) {
    engine::GameObject* root = engine::GameObject::create(name);
    root->addComponent<engine::ui::Canvas>()->sortingOrder = sortingOrder;
    root->addComponent<engine::ui::Image>()->color = shade;
    return root;
}

void frameDialog(engine::GameObject* dialog, engine::GameObject* panel) {
    // Calling an empty std::function throws, so an unset frame is skipped.
    if (dialogFrame())
        dialogFrame()(dialog, panel);
}

engine::GameObject* box(engine::GameObject* parent, const std::string& name, const Place& place) {
    engine::GameObject* o = engine::GameObject::create(name, parent);
    o->rect.anchor = place.anchor;
    o->rect.pivot = place.pivot;
    o->rect.size = place.size;
    o->localPosition = {place.position.x, place.position.y, 0};
    return o;
}

engine::ui::Image* panel(engine::GameObject* parent, const std::string& name, const Place& place, engine::Color color,
                         float cornerRadius) {
    auto* image = box(parent, name, place)->addComponent<engine::ui::Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

engine::ui::Text* label(engine::GameObject* parent, const std::string& name, const Place& place,
                        const std::string& text, float fontSize, engine::Color color, engine::ui::HAlign align,
                        bool bold) {
    auto* t = box(parent, name, place)->addComponent<engine::ui::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->hAlign = align;
    t->bold = bold;
    // Text takes no pointer hits, so a tap on it goes to whatever lies beneath.
    t->raycastTarget = false;
    return t;
}

engine::ui::Button* button(engine::GameObject* parent, const std::string& name, const Place& place,
                           const std::string& text, engine::Color color, engine::Color textColor) {
    // The face is white because the button's colours tint it; any other face colour would mix into
    // each shade.
    engine::ui::Image* background = panel(parent, name, place, engine::Color::white(), 24);
    engine::GameObject* o = background->gameObject();
    auto* b = o->addComponent<engine::ui::Button>();
    b->targetGraphic = background;
    b->colors = engine::ui::ColorBlock::shadesOf(color);
    engine::GameObject* caption = engine::GameObject::create("Text", o);
    caption->rect.stretch = true;
    auto* t = caption->addComponent<engine::ui::Text>();
    t->text = text;
    // The caption scales with the button's height: 100 units tall gives a font size of 42.
    t->fontSize = place.size.y * 0.42f;
    t->color = textColor;
    t->bold = true;
    t->raycastTarget = false;
    return b;
}

// Finds the top layer in one pass and then closes it, so one call closes at most one layer. With
// sorting orders 10, 20 and 20 in scene order, the third is chosen.
bool ClosesOnBack::closeTopmost() {
    ClosesOnBack* top = nullptr;
    // This starting value decides nothing: the first live layer is taken whatever its order, even
    // a negative one.
    int topOrder = 0;
    for (ClosesOnBack* layer : engine::SceneManager::activeScene().findObjectsOfType<ClosesOnBack>()) {
        engine::GameObject* o = layer->gameObject();
        if (o->isDestroying() || layer->isDestroying())
            continue;
        const auto* canvas = o->getComponentInParent<engine::ui::Canvas>();
        // A layer outside any canvas competes as order 0.
        const int order = canvas ? canvas->sortingOrder : 0;
        // Scene order is draw order within a canvas: of equal orders the later one is on top.
        if (!top || order >= topOrder) {
            top = layer;
            topOrder = order;
        }
    }
    if (!top)
        return false;
    // A close callback replaces the hiding entirely, so it must take the layer down itself;
    // otherwise the next call can pick the same layer again.
    if (top->close)
        top->close();
    else
        top->gameObject()->setActive(false);
    return true;
}

} // namespace platform::overlay
