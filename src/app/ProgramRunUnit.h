#pragma once

#include <functional>

class QApplication;

// Called once the application object, the UI seam and the engine's
// environment are ready, just before the program entry runs; whoever runs
// the program hooks its own watchers in here.
using TProgramStartHook = std::function<void(QApplication &app)>;

// The run of the desktop program from its command line to its exit status:
// the application object with the Russian locale and the toolkit's Russian
// texts, the Widgets user interface, the engine's environment and the way a
// termination signal ends the program, the program entry with the main
// window, and the engine stopped at the end.
int RunProgram(int argc, char *argv[], const TProgramStartHook &onStart = {});
