# The game's folders, the one list of them: read by game/CMakeLists.txt (the sources of the game
# library) and by tests/layering.cmake (what each folder may include).
#
# Layers, lowest first: save/ stands on platform/, core/ on save/, and the subsystems on core/.
# A subsystem never includes another: they meet through interfaces that core/ defines or through
# engine messages.
set(GAME_SAVE_DIR save)
set(GAME_CORE_DIR core)
set(GAME_SUBSYSTEM_DIRS menus gameplay results monetisation promotion horse)
set(GAME_DIRS ${GAME_SAVE_DIR} ${GAME_CORE_DIR} ${GAME_SUBSYSTEM_DIRS})
