/*
 * Drives a component's lifecycle through a few flags, each changed before its callback runs, so a
 * callback that re-enters this code finds the new state. Activation runs awake and then onEnable,
 * ensureStarted() adds start once the component is enabled, and disabling or deactivating runs
 * onDisable. Deactivation and destruction also end the component's sequences.
 */
#include "engine/Component.h"

#include "core/Logs.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace engine {

std::string detail::callbackContext(const Component* component, const char* callback) {
    return std::string(callback) + " of " + component->typeName() + " on " + component->gameObject()->path();
}

Component::~Component() { SequenceScheduler::stopOwnedBy(this); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it. When it fails, the
    // mangled name is used instead.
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
    // Only the flag changes here; for a pending wake, activated() reads it later and decides about
    // onEnable.
    if (m_wakePending || m_destroying)
        return;
    if (enabled) {
        if (m_owner->activeInHierarchy())
            activated();
    } else if (m_enabledState) {
        // Sequences keep running after a plain disable; only deactivated() and the destroy paths
        // stop them.
        m_enabledState = false;
        detail::guardedCall(this, "onDisable", [](Component* c) { c->onDisable(); });
    }
}

bool Component::isEnabledInHierarchy() const {
    return m_enabled && !m_destroying && m_owner->activeInHierarchy() && !m_owner->isDestroying();
}

void Component::activated() {
    // An object being destroyed gets no more callbacks, even when it is reactivated.
    if (m_wakePending || m_destroying || m_owner->isDestroying())
        return;
    if (!m_awoken) {
        m_awoken = true;
        detail::guardedCall(this, "awake", [](Component* c) { c->awake(); });
    }
    // Everything is tested again because awake may have disabled, deactivated or destroyed the
    // component. If awake turned it off and on again, the nested call already ran onEnable, and
    // m_enabledState prevents a second one.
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
    // A component disabled before its first start stays unstarted until it is enabled again;
    // m_started is not reset by later disabling.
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
    // m_enabled is not tested, so a disabled component on an active object can still start
    // sequences.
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
    // A repeated destroy returns here, so the component is not queued twice.
    if (!component || component->m_destroying)
        return;
    component->m_destroying = true;
    // Its sequences end now: the component stays until the flush, but a sequence whose
    // wait ends later in this frame must not run for an owner that is going.
    SequenceScheduler::stopOwnedBy(component);
    component->m_owner->scene()->queueDestroy(component);
}

} // namespace engine
