/*
 * Fills the about box and lets its button close it. awake looks up the widgets once and adds the
 * press action; onEnable then writes the app's details through the stored references at each
 * showing, skipping whichever are empty.
 */
#include "applib/DialogAbout.h"

#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "engine/AppInfo.h"
#include "engine/GameObject.h"

#include <string_view>

namespace applib {
namespace {

// Gives null both when nothing lies at path and when the object there has no T, so callers need a
// single check.
template <typename T>
T* below(const engine::GameObject* o, std::string_view path) {
    engine::GameObject* found = o->findChild(path);
    return found ? found->getComponent<T>() : nullptr;
}

} // namespace

void DialogAbout::awake() {
    const engine::GameObject* o = gameObject();
    imageAppLogo = below<engine::ui::Image>(o, "ImageBackground/ImageAppLogo");
    textAppName = below<engine::ui::Text>(o, "ImageBackground/TextAppName");
    textVersion = below<engine::ui::Text>(o, "ImageBackground/TextVersion");
    textDeveloped = below<engine::ui::Text>(o, "ImageBackground/TextDeveloped");
    buttonOK = below<engine::ui::Button>(o, "ImageBackground/ButtonOK");
    engine::ui::Button* ok = buttonOK.get();
    // The other widgets are already stored by now, so a box without this button still gets its
    // texts and logo.
    if (!ok)
        return;
    if (auto* text = ok->gameObject()->getComponentInChildren<TextScript>(true))
        text->setTagName(tags::ok);
    // Added in awake, so showing the box again does not add a second action. It holds a Ref to the
    // object instead of this component and checks it at the press.
    ok->onClick.addListener([body = engine::Ref<engine::GameObject>(gameObject())] {
        if (engine::GameObject* b = body.get())
            b->setActive(false);
    });
}

void DialogAbout::onEnable() {
    if (engine::ui::Image* logo = imageAppLogo.get())
        logo->setSprite("ic_launcher");
    if (engine::ui::Text* t = textAppName.get())
        t->setText(engine::AppInfo::productName());
    if (engine::ui::Text* t = textVersion.get())
        t->setText(engine::AppInfo::version());
    if (engine::ui::Text* t = textDeveloped.get())
        t->setText(engine::AppInfo::companyName());
}

} // namespace applib
