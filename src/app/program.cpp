#include "app/program.h"
#include "app/application.h"
#include "app/giris.h"
#include "session/session.h"

int runProgram(Application& app) {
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
