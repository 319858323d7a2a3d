#pragma once
// Registers the level loader and track builder with core's TrackSource, for scenes outside the level
// run (the horse mode) that build open tracks from level files.
void RegisterOpenTrackSource();
