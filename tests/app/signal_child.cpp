// A program run driven like a person would, for the signal test: the program's own run on the
// settings folder given, a sign-in, unsaved card work in Tr_Kayit and a modal window waiting; or,
// given "login" after the folder, the login window left waiting.
// Prints "ready" once it waits, and "closed" after the program's run has returned.
#include "app/application.h"
#include "app/program.h"
#include "data/clinic_module.h"
#include "session/session.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

void say(const char* line) {
    std::puts(line);
    std::fflush(stdout);
}

void beginCardWork() {
    data::Dataset& card = TFrm_DataModule::instance()->Tbl_Hasta_Karti;
    card.open();
    card.insert();
    card.field(QStringLiteral("HASTA_ADI")).setValue(QStringLiteral("SINYAL"));
    card.post(); // written in Tr_Kayit, which only the card's "Kaydet" would commit
    QDialog window(session::mainWindow());
    window.setObjectName(QStringLiteral("TFrm_Hasta_Karti"));
    modal::testing::onNextShown([](QDialog*) { say("ready"); });
    modal::run(window);
}

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    if (argc < 2)
        return 2;
    session::setSettingsFolder(QString::fromLocal8Bit(argv[1]));
    msg::testing::setEnabled(true); // a message box would wait for a person
    if (argc > 2 && qstrcmp(argv[2], "login") == 0) {
        modal::testing::onNextShown([](QDialog*) { say("ready"); });
        const int rc = runProgram(app);
        say("closed");
        return rc;
    }
    modal::testing::onNextShown([](QDialog* login) {
        login->findChild<QComboBox*>(QStringLiteral("Cmb_Firma"))->setEditText(QStringLiteral("TEST"));
        login->findChild<QLineEdit*>(QStringLiteral("Edt_Kullanici"))->setText(QStringLiteral("admin"));
        login->findChild<QLineEdit*>(QStringLiteral("Edt_Sifre"))->setText(QStringLiteral("gizli"));
        login->findChild<QPushButton*>(QStringLiteral("Btn_Tamam"))->click();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        if (!session::mainWindow() || QApplication::activeModalWidget())
            return;
        poll.stop();
        beginCardWork();
    });
    poll.start(50);
    const int rc = runProgram(app);
    for (const auto& shown : msg::testing::shown())
        std::fprintf(stderr, "message: %s\n", qPrintable(shown.text));
    say("closed");
    return rc;
}
