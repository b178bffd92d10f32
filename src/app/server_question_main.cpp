// The question about a server that does not answer, asked for the program whose window is blocked
// inside the call (app/server_question). The seconds waited come as the argument.
#include "app/application.h"
#include "app/server_question.h"
#include "widgets/message_box.h"
#include <QApplication>

int main(int argc, char** argv) {
    Application app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    const bool wait = msg::askYesNo(nullptr, QStringLiteral("Uyarı"), server_question::text(seconds));
    // A signal (the program's call came back, or the session ends) is no answer to act on.
    if (app.quitRequested())
        return 0;
    return wait ? 0 : server_question::kEndExitCode;
}
