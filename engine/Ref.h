#pragma once

#include "engine/Object.h"

#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

// A weak handle to a scene object or component: reads as empty once its target has been
// destroyed (after the flush of the frame that destroyed it). Use it for every reference
// that may outlive the target's scene; never keep a raw pointer across frames.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : m_ptr(target) {
        if (target)
            m_life = static_cast<const Object*>(target)->lifeToken();
    }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    [[nodiscard]] T* get() const { return m_life.expired() ? nullptr : m_ptr; }
    T* operator->() const {
        T* p = get();
        assert(p && "engine::Ref used after its target was destroyed");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* m_ptr = nullptr;
    std::weak_ptr<const void> m_life;
};

} // namespace engine
