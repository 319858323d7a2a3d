#pragma once
// Development keys, read every frame by the save store while the game runs with --dev (DB::devKeys):
// F1 game time x4, F2 normal time, F3 a sedan at the origin, F4 next level unlocked, F5 the daily reward.
class DB;

namespace DevKeys {
void Update(DB& db);
}
