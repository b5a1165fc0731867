#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/SceneManager.h"

#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace applib {

namespace detail {
// The C++ class name of a type without namespaces, as Component::typeName() gives it.
std::string plainTypeName(const std::type_info& type);
// The unconditional error line for duplicates of a singleton component.
void reportDuplicateSingletons(const std::string& typeName);
} // namespace detail

// Base of a component of which one instance serves the whole game. The instance is found
// among the loaded scene's active components, or made on a new object named after the
// type. Held weakly, so a destroyed instance is looked up (or made) again on the next read.
//
//   class Jukebox final : public applib::Singleton<Jukebox> { ... };
//   Jukebox* j = Jukebox::instance();
template <typename T>
class Singleton : public engine::Component {
public:
    [[nodiscard]] static T* instance() { return mInstance(); }

protected:
    // Reading: the stored instance while it lives; else the only active T in the scene;
    // with several, all their objects are destroyed (and reported) and a fresh one made.
    static T* mInstance() {
        if (T* alive = _mInstance.get())
            return alive;
        std::vector<T*> found = engine::SceneManager::activeScene().template findObjectsOfType<T>();
        if (found.size() == 1) {
            _mInstance = found.front();
            return found.front();
        }
        const std::string name = detail::plainTypeName(typeid(T));
        if (found.size() > 1) {
            detail::reportDuplicateSingletons(name);
            for (T* t : found)
                engine::GameObject::destroy(t->gameObject());
        }
        T* made = engine::GameObject::create(name)->template addComponent<T>();
        _mInstance = made;
        return made;
    }
    static void mInstance(T* value) { _mInstance = value; }

private:
    static inline engine::Ref<T> _mInstance;
};

} // namespace applib
