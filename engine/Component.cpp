#include "engine/Component.h"

#include "core/Logs.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace engine {

void detail::guardedCall(Component* component, const char* callback, void (*call)(Component*)) {
    try {
        call(component);
    } catch (const std::exception& e) {
        // Nothing crosses a frame as an exception: report it and carry on with the frame.
        core::Logs::write(core::LogLevel::Exception, std::string(callback) + " of " + component->typeName() + " on " +
                                                         component->gameObject()->path() + ": " + e.what());
    }
}

Component::~Component() { SequenceScheduler::stopOwnedBy(this); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    if (auto pos = name.rfind("::"); pos != std::string::npos)
        name.erase(0, pos + 2);
    return name;
}

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (m_buildPending || m_destroying)
        return;
    if (enabled) {
        if (m_owner->activeInHierarchy())
            activated();
    } else if (m_enabledState) {
        m_enabledState = false;
        detail::guardedCall(this, "onDisable", [](Component* c) { c->onDisable(); });
    }
}

void Component::activated() {
    if (m_buildPending || m_destroying)
        return;
    if (!m_awoken) {
        m_awoken = true;
        detail::guardedCall(this, "awake", [](Component* c) { c->awake(); });
    }
    if (m_enabled && !m_enabledState && m_owner->activeInHierarchy() && !m_destroying) {
        m_enabledState = true;
        detail::guardedCall(this, "onEnable", [](Component* c) { c->onEnable(); });
    }
}

void Component::deactivated() {
    if (m_enabledState) {
        m_enabledState = false;
        detail::guardedCall(this, "onDisable", [](Component* c) { c->onDisable(); });
    }
    SequenceScheduler::stopOwnedBy(this);
}

void Component::ensureStarted() {
    if (!m_started && m_enabledState) {
        m_started = true;
        detail::guardedCall(this, "start", [](Component* c) { c->start(); });
    }
}

void Component::runDestroyCallbacks() {
    if (m_awoken) {
        m_awoken = false; // onDestroy runs once, whichever path reaches it first
        detail::guardedCall(this, "onDestroy", [](Component* c) { c->onDestroy(); });
    }
    SequenceScheduler::stopOwnedBy(this);
}

SequenceId Component::startSequence(Sequence sequence) {
    if (!m_owner->activeInHierarchy() || m_owner->isDestroying() || m_destroying) {
        core::Logs::write(core::LogLevel::Warning,
                          "sequence not started: " + m_owner->path() + " is inactive or destroyed");
        return 0;
    }
    return SequenceScheduler::start(std::move(sequence), this);
}

void Component::stopSequence(SequenceId id) { SequenceScheduler::stop(id); }
void Component::stopAllSequences() { SequenceScheduler::stopOwnedBy(this); }

void Component::destroy(Component* component) {
    if (!component || component->m_destroying)
        return;
    component->m_destroying = true;
    component->m_owner->scene()->queueDestroy(component);
}

} // namespace engine
