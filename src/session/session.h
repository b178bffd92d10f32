#pragma once
#include "session/opening.h"

#include <QString>

class QMainWindow;

namespace fb {
struct Account;
}
namespace settings {
class AppSettings;
}

// The sign-in state and the opening values shared by every window; one thread, one run.
namespace session {

extern QString DataFolder;
extern QString ShowRemindersAtStart;
extern Opening<CardMode> PatientCardMode;
extern Opening<EditorMode> Muayene_Modu;
extern Opening<EditorMode> Asi_Kart_Modu;
extern Opening<EditorMode> Parazit_Kart_Modu;
extern Opening<RecordInfo> Kayit_Bilgisi_Kaynagi;
extern Opening<int> ReportSelector; // the report screen's page, 1 to 9

// "Ayarlar" next to the program when it is there and writable, otherwise the user's own
// (~/.config/molvena/Ayarlar); unless a test has pointed it elsewhere.
QString settingsFolder();
void setSettingsFolder(const QString& folder);
settings::AppSettings appSettings();
// The database account kept in Db_Ayar.ini.
fb::Account account();

// The three data modules live from the login window's creation until the end of the run.
void createDataModules();

// The main window once sign-in has made it; null before, and after it has been freed.
QMainWindow* mainWindow();
void setMainWindow(QMainWindow* window);

// Frees the main window and the data modules (closing their connections) and clears every value.
void shutdown();

} // namespace session
