#pragma once
// The stuntdrive executable: command line, the desktop game, the headless runner and the tools.
namespace app {
int Main(int argc, char** argv);
}
