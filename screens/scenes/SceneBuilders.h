#pragma once

// One registration function per scene (and the templates it owns), each in its own file.
namespace screens::scenes {

void registerMainScene();
void registerNumbersGameScene();
void registerFinishNumbersGameScene();
void registerDailyScene();
void registerStatsScene();

} // namespace screens::scenes
