#pragma once
// The two result screens: "UI/LevelComplete" and "UI/LevelFail". Safe to call more than once.
void RegisterResultScreens();
