#pragma once
// The level run's dialogs: "UI/Pause", "UI/Revive" and "UI/OutOfTime".
void RegisterGameplayDialogs();
