#include "app/ana_form.h"
#include "app/session.h"
#include "data/clinic_module.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "widgets/formats.h"
#include "widgets/message_box.h"
#include <QAction>
#include <QSizePolicy>
#include <QToolBar>

TFRMANAFORM::TFRMANAFORM(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TFRMANAFORM"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Zembra Yazılım - Molvena Takip Programı Sürüm : 2.0.2"));
    formats::apply();
    readStartSettings();
    buildToolBar();
    setCentralWidget(new QWidget(this));
}

TFRMANAFORM::~TFRMANAFORM() = default;

void TFRMANAFORM::readStartSettings() {
    // A missing key leaves the value as it was.
    const settings::AppSettings s = session::appSettings();
    if (settings::IniFile(s.filePath(settings::Setting::ShowReminders)).hasKey(QStringLiteral("HATIRLATMA"), QStringLiteral("DURUM")))
        session::ShowRemindersAtStart = s.showReminders();
}

void TFRMANAFORM::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("Araçlar"));
    toolBar_->setObjectName(QStringLiteral("ToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->toggleViewAction()->setEnabled(false);
    setContextMenuPolicy(Qt::NoContextMenu); // the bar cannot be hidden or customised
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Later groups go before this spacer; "Programdan Çıkış" keeps to the right end.
    auto* spacer = new QWidget(toolBar_);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar_->addWidget(spacer);
    toolBar_->addSeparator();
    QAction* exit = toolBar_->addAction(QStringLiteral("Programdan Çıkış"), this, &TFRMANAFORM::programdanCikis);
    exit->setObjectName(QStringLiteral("Programdan_Cikis"));
}

void TFRMANAFORM::openReminderWindow() {
    // The reminder window joins here.
}

void TFRMANAFORM::programdanCikis() {
    if (!msg::askYesNo(this, QStringLiteral("Uyarı"), QStringLiteral("Programdan çıkmak istiyor musunuz?"),
                       QMessageBox::Information))
        return;
    if (TFrm_DataModule* clinic = TFrm_DataModule::instance())
        clinic->disconnect();
    close();
}
