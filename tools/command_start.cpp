/*
 * Installs Qt's Turkish translation for the running tool and sets the application version from
 * molvena::version(). The translations folder next to the executable is tried before Qt's
 * installed one.
 */
#include "command_start.h"
#include "version.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

void startCommand(QCoreApplication& app) {
    // installTranslator keeps only a pointer, so the translator must outlive this call.
    static QTranslator qtTurkish; // lives as long as the tool
    // The second load runs only if the first fails. If both fail, no translator is installed.
    if (qtTurkish.load(QStringLiteral("qtbase_tr"), app.applicationDirPath() + QStringLiteral("/translations")) ||
        qtTurkish.load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTurkish);
    QCoreApplication::setApplicationVersion(QString::fromLatin1(molvena::version()));
}
