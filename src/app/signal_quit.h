#pragma once

class QCoreApplication;

// SIGTERM, SIGINT and SIGHUP end the program the way closing it does: the signal only wakes the
// event loop (a self-pipe), which quits, and the normal shutdown rolls back unsaved work and
// closes the connections on the user-interface thread. A second signal ends the program at once.
// The signals are held back in the user-interface thread and in every thread it starts, and taken
// by a thread of their own; programs the desktop starts get them back (widgets/desktop).
namespace signal_quit {

void install(QCoreApplication* app);
// True once a signal asked the program to end.
bool requested();
// Asks the program to end as a signal does; callable from any thread.
void request();
// Puts the handlers back after the database engine has installed its own (it does so on its
// first attach, and would swallow SIGTERM by shutting down every connection instead).
void reassert();

} // namespace signal_quit
