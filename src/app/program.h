#pragma once

class Application;

// The program's run: the login, the main window's event loop, and the shutdown that rolls back
// unsaved work and closes the connections, whether the window was closed or a signal asked.
int runProgram(Application& app);
