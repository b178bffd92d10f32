#pragma once

class QCoreApplication;

// What every command-line tool does first: Qt's own words (--help's "Seçenekler", ...) in Turkish,
// from the installed copy or else the system's, and the program's version for --version.
void startCommand(QCoreApplication& app);
