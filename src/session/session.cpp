/*
 * Holds the state every window shares: the opening values, the settings folder, the main window
 * and the three data modules. account() builds a fresh AppSettings from settingsFolder() on each
 * call, so it reads the file as it stands now. createDataModules() makes only the modules still
 * missing. shutdown() deletes the main window, disconnects the clinic module, resets the modules
 * in the reverse of their creation order and puts every opening value back to its default.
 */
#include "session/session.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "data/report_module.h"
#include "fb/connection.h"
#include "fb/db_error.h"
#include "settings/app_settings.h"
#include <QCoreApplication>
#include <QMainWindow>
#include <QPointer>
#include <QStandardPaths>
#include <memory>

namespace session {

QString DataFolder;
QString ShowRemindersAtStart;
Opening<CardMode> PatientCardMode;
Opening<EditorMode> Muayene_Modu;
Opening<EditorMode> Asi_Kart_Modu;
Opening<EditorMode> Parazit_Kart_Modu;
Opening<RecordInfo> Kayit_Bilgisi_Kaynagi;
Opening<int> ReportSelector;

namespace {
QString g_settingsFolder;
QPointer<QMainWindow> g_mainWindow;
std::unique_ptr<TFrm_DataModule_Firma> g_registry;
std::unique_ptr<TFrm_DataModule> g_clinic;
std::unique_ptr<TFrm_DataModule_Rapor> g_report;
} // namespace

// A folder set with setSettingsFolder wins. While it is empty, the folder is chosen again on each
// call, including forProgram's check for a writable portable folder.
QString settingsFolder() {
    if (!g_settingsFolder.isEmpty())
        return g_settingsFolder;
    return settings::AppSettings::forProgram(
               QCoreApplication::applicationDirPath(),
               QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .folder();
}

void setSettingsFolder(const QString& folder) {
    g_settingsFolder = folder;
}

settings::AppSettings appSettings() {
    return settings::AppSettings(settingsFolder());
}

fb::Account account() {
    const settings::AppSettings s = appSettings();
    return {s.dbUser(), s.dbPassword()};
}

void createDataModules() {
    if (!g_registry)
        g_registry = std::make_unique<TFrm_DataModule_Firma>();
    if (!g_clinic)
        g_clinic = std::make_unique<TFrm_DataModule>();
    if (!g_report)
        g_report = std::make_unique<TFrm_DataModule_Rapor>();
}

QMainWindow* mainWindow() {
    return g_mainWindow;
}
void setMainWindow(QMainWindow* window) {
    g_mainWindow = window;
}

void shutdown() {
    // data() is null once the window has been freed, and deleting null does nothing.
    delete g_mainWindow.data();
    g_mainWindow = nullptr;
    // Only fb::DbError is caught here, so the modules below are still reset after a failed
    // disconnect.
    try {
        if (g_clinic)
            g_clinic->disconnect();
    } catch (const fb::DbError&) {
        // The program is ending: a server that went away has nothing left to keep.
    }
    g_report.reset();
    g_clinic.reset();
    g_registry.reset(); // its connection commits the registry transaction as it closes
    DataFolder.clear();
    ShowRemindersAtStart.clear();
    PatientCardMode.clear();
    Muayene_Modu.clear();
    Asi_Kart_Modu.clear();
    Parazit_Kart_Modu.clear();
    Kayit_Bilgisi_Kaynagi.clear();
    ReportSelector.clear();
}

} // namespace session
