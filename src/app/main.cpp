#include "app/application.h"
#include "app/giris.h"
#include "session/session.h"

int main(int argc, char** argv) {
    Application app(argc, argv);
    {
        TFrm_Giris login;
        login.run();
    }
    // Without a signed-in main window there is nothing to run.
    const int rc = session::mainWindow() ? app.exec() : 0;
    session::shutdown();
    return rc;
}
