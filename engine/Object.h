#pragma once

#include <memory>

namespace engine {

// Base of everything a scene holds (objects and components). Each carries a life token
// that weak handles (engine::Ref) watch: the token dies with the C++ object, which the
// engine deletes only in the end-of-frame flush or at scene teardown.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    [[nodiscard]] std::weak_ptr<const void> lifeToken() const { return m_life; }

private:
    std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

} // namespace engine
