#include "screens/CanvasGameNumbers.h"

#include "core/Logs.h"
#include "core/TextLines.h"
#include "engine/Resources.h"
#include "screens/GamePref.h"

namespace screens {

std::vector<std::string>& CanvasGameNumbers::getListNivells() {
    if (!list.empty())
        return list;
    const std::optional<std::string> text = engine::Resources::findText(std::to_string(GamePref::getGameMode()));
    if (!text)
        return list;
    for (std::string& line : core::splitLines(*text))
        list.push_back(std::move(line));
    core::Logs::write(core::LogLevel::Info, "Mida list: " + std::to_string(list.size()));
    return list;
}

} // namespace screens
