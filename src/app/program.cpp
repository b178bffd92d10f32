#include "app/program.h"
#include "app/application.h"
#include "app/giris.h"
#include "data/lock_folder.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "widgets/message_box.h"

int runProgram(Application& app) {
    // Before anything opens a database: the engine takes its lock folder once per process.
    if (const QString problem = data::useLockFolderOf(session::appSettings().dataFolder());
        !problem.isEmpty()) {
        msg::error(nullptr, problem);
        return 1;
    }
    {
        TFrm_Giris login;
        login.run();
    }
    // Without a signed-in main window there is nothing to run; a signal during the login ends it too
    // (exec() would forget that the loop was asked to quit).
    const int rc = session::mainWindow() && !app.quitRequested() ? app.exec() : 0;
    session::shutdown();
    return rc;
}
