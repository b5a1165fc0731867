// Interim in-memory store so the rest of the engine can be built against the interface;
// the SQLite-backed store replaces this file.
#include "engine/Prefs.h"

#include <map>
#include <variant>

namespace engine {
namespace {
using Value = std::variant<std::int32_t, float, std::string>;
std::map<std::string, Value, std::less<>>& store() {
    static std::map<std::string, Value, std::less<>> s;
    return s;
}
template <typename T>
T read(std::string_view key, T def) {
    auto it = store().find(key);
    if (it == store().end())
        return def;
    if (const T* v = std::get_if<T>(&it->second))
        return *v;
    return def;
}
} // namespace

void Prefs::open() {}
void Prefs::open(const std::filesystem::path&) {}
void Prefs::close() { store().clear(); }
std::int32_t Prefs::getInt(std::string_view key, std::int32_t def) { return read(key, def); }
float Prefs::getFloat(std::string_view key, float def) { return read(key, def); }
std::string Prefs::getString(std::string_view key, std::string_view def) { return read(key, std::string(def)); }
void Prefs::setInt(std::string_view key, std::int32_t value) { store().insert_or_assign(std::string(key), value); }
void Prefs::setFloat(std::string_view key, float value) { store().insert_or_assign(std::string(key), value); }
void Prefs::setString(std::string_view key, std::string_view value) { store().insert_or_assign(std::string(key), std::string(value)); }
bool Prefs::hasKey(std::string_view key) { return store().find(key) != store().end(); }
void Prefs::deleteKey(std::string_view key) {
    if (auto it = store().find(key); it != store().end())
        store().erase(it);
}
void Prefs::deleteAll() { store().clear(); }

} // namespace engine
