#pragma once
// The menus' overlay screens beside the small dialogs: store, mega offer, daily reward and the
// garage's three dialogs. RegisterMenuScreens registers them.
void RegisterOverlayScreens();
