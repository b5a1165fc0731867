/*
 * Runs a menu panel that toggles between two heights, and the buttons that act from it. awake
 * connects the buttons, and start fixes the two end positions that later moves use. MovePanel
 * flips isOpen and either places the panel at once or starts iMove, which after the delay lets
 * fixedUpdate pull the panel toward the end isOpen names.
 */
#include "applib/ButtonDropdown.h"

#include "applib/FlagChoosser.h"
#include "applib/Motion.h"
#include "applib/Tags.h"
#include "applib/TextScript.h"
#include "applib/Util.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/SmoothDamp.h"
#include "engine/Time.h"

namespace applib {

void ButtonDropdown::awake() {
    ButtonShare = wire("VerticalLayout/ButtonShare", tags::share, [] { Util::share(); });
    ButtonRate = wire("VerticalLayout/ButtonRate", tags::rateNow, [] { Util::goToRateApp(); });
    ButtonSendMail = wire("VerticalLayout/ButtonSendMail", tags::sendBug, [] { Util::SendEmail(); });
    ButtonMyAPPs = wire("VerticalLayout/ButtonMyAPPs", tags::myApps, [] { Util::goToMyAPPs(); });
    ButtonAbout = wire("VerticalLayout/ButtonAbout", tags::about, [] { showBody("DialogAbout"); });
    ButtonLanguage =
        wire("VerticalLayout/ButtonLanguage", tags::chooseLanguage, [] { showBody(FlagChoosser::kDialogName); });
}

// Returns null when the object or its button is absent, and the matching field then stays empty.
engine::ui::Button* ButtonDropdown::wire(std::string_view path, const char* tag, std::function<void()> job) {
    engine::GameObject* o = gameObject()->findChild(path);
    auto* button = o ? o->getComponent<engine::ui::Button>() : nullptr;
    if (!button)
        return nullptr;
    // The label may have written itself already: setting the tag rewrites it.
    if (auto* text = o->getComponentInChildren<TextScript>(true))
        text->setTagName(tag);
    // The listener holds a Ref rather than a bare this, so a press after the component is gone
    // skips the panel move and still runs the job.
    button->onClick.addListener([self = engine::Ref<ButtonDropdown>(this), job = std::move(job)] {
        if (ButtonDropdown* d = self.get())
            d->MovePanel();
        job();
    });
    return button;
}

void ButtonDropdown::showBody(std::string_view dialogName) {
    if (engine::GameObject* dialog = engine::SceneManager::activeScene().find(dialogName))
        if (engine::GameObject* body = dialog->findChild("Body"))
            body->setActive(true);
}

void ButtonDropdown::start() {
    isOpen = true;
    engine::GameObject* panel = panelDropdown.get();
    if (!panel)
        return;
    const float x = panel->localPosition.x;
    downPos = {x, static_cast<float>(downPosY)};
    upPos = {x, static_cast<float>(UpPosY)};
    // A sliding panel keeps the place the scene gave it until its first move.
    if (!isMoviment)
        panel->localPosition = {x, static_cast<float>(UpPosY), 0};
}

void ButtonDropdown::onEnable() { engine::Time::setTimeScale(1); }

void ButtonDropdown::MovePanel() {
    engine::GameObject* panel = panelDropdown.get();
    if (!panel)
        return;
    if (isMoviment && Motion::reduced()) {
        // No slide: at the end the slide would pull toward, and held there if it has begun.
        isOpen = !isOpen;
        // isOpen has already been flipped here, so upPos goes with true; the branches below read
        // it before the flip.
        const engine::Vec2 to = isOpen ? upPos : downPos;
        panel->localPosition = {to.x, to.y, 0};
        velocity = {};
        return;
    }
    if (isMoviment) {
        // Snaps to the end being left, so a toggle in mid-slide starts from there. With the
        // defaults the first call places the panel at 55, then isOpen turns false and the slide
        // heads for -725.
        const engine::Vec2 from = isOpen ? upPos : downPos;
        panel->localPosition = {from.x, from.y, 0};
        startSequence(iMove(delay));
    } else {
        const engine::Vec2 to = isOpen ? downPos : upPos;
        panel->localPosition = {to.x, to.y, 0};
    }
    isOpen = !isOpen;
}

void ButtonDropdown::closeMenu() {
    if (isMoviment)
        MovePanel();
    else if (engine::GameObject* panel = panelDropdown.get())
        panel->setActive(false);
}

void ButtonDropdown::fixedUpdate() {
    engine::GameObject* panel = panelDropdown.get();
    if (!move || !panel)
        return;
    const engine::Vec2 target = isOpen ? upPos : downPos;
    const engine::Vec3 current = panel->localPosition;
    // The stored velocity has two parts and smoothDamp works on three, so it is widened here and
    // the updated value is copied back for the next step.
    engine::Vec3 running{velocity.x, velocity.y, 0};
    const engine::Vec3 result =
        engine::smoothDamp({current.x, current.y, 0}, {target.x, target.y, 0}, running, smoothTime, 1.0f, kMaxSpeed);
    velocity = running.xy();
    panel->localPosition = {result.x, result.y, 0};
}

engine::Sequence ButtonDropdown::iMove(float waitTime) {
    co_await engine::waitSeconds(waitTime);
    move = true;
}

} // namespace applib
