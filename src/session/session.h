#pragma once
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
extern int PatientCardMode;
extern int Muayene_Modu;
extern int Asi_Kart_Modu;
extern int Parazit_Kart_Modu;
extern int Kayit_Bilgisi_Kaynagi;
extern int ReportSelector;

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
