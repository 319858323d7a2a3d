#pragma once
// The runner's printers of the menu scene: `print panel` and `print garage`.
namespace app {
void RegisterMenuPrinters();
}
