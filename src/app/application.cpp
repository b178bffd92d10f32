#include "app/application.h"
#include "app/allocator.h"
#include "app/server_question.h"
#include "app/signal_quit.h"
#include "fb/db_error.h"
#include "settings/ini_file.h"
#include "widgets/formats.h"
#include "widgets/message_box.h"
#include "widgets/whole_capitals.h"
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    app::tuneAllocator();
    setStyle(new WholeCapitalsStyle); // over the desktop's own style
    // The name, not the display name: a display name would be appended to every window caption.
    setApplicationName(QStringLiteral("Zembra Molvena Takip 2.0.1"));
    // An installed program carries its own copy beside it; a build uses the system's.
    auto* qtTurkish = new QTranslator(this);
    if (qtTurkish->load(QStringLiteral("qtbase_tr"),
                        applicationDirPath() + QStringLiteral("/translations")) ||
        qtTurkish->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(qtTurkish);
    Q_INIT_RESOURCE(desktop);
    setWindowIcon(QIcon(QStringLiteral(":/desktop/molvena.svg")));
    setDesktopFileName(QStringLiteral("molvena")); // the desktop entry's icon and name in the panel
    formats::apply();                              // Turkish locale
    signal_quit::install(this);
    server_question::install();
}

Application::~Application() = default;

bool Application::notify(QObject* receiver, QEvent* event) {
    // Windows handle no failures themselves: the action ends here and the window stays as it was.
    // Once the program is ending (a signal, or a server given up) failures on the way out are no news.
    try {
        return QApplication::notify(receiver, event);
    } catch (const fb::DbError& e) {
        if (quitRequested())
            return false;
        msg::dbError(errorParent(), e);
    } catch (const msg::Refusal& e) {
        msg::info(errorParent(), e.text());
    } catch (const settings::WriteError& e) {
        showError(e.message());
    } catch (const std::exception& e) {
        showError(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool Application::quitRequested() const {
    return signal_quit::requested();
}

QWidget* Application::errorParent() {
    return activeModalWidget() ? activeModalWidget() : activeWindow();
}

void Application::showError(const QString& text) {
    msg::error(errorParent(), text);
}
