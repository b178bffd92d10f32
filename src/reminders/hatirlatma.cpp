/*
 * Builds the reminder dialog: three ReminderTab pages for examinations, vaccinations and parasite
 * treatments, each over its own report dataset and all sharing one NoticeRecord. Showing the
 * window reads the start-up setting and loads the first tab's today list. A tab change while the
 * window is visible reloads that tab, and closing writes the setting back.
 */
#include "reminders/hatirlatma.h"

#include "data/clinic_module.h"
#include "reminders/notice_log.h"
#include "reminders/reminder_tab.h"
#include "session/session.h"
#include "settings/app_settings.h"
#include "settings/ini_file.h"
#include "widgets/buttons.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kTrue = QStringLiteral("True");

} // namespace

TFrm_Hatirlatma::TFrm_Hatirlatma(QWidget* parent)
    : QDialog(parent), notices_(std::make_unique<reminders::NoticeRecord>(
                           TFrm_DataModule::instance()->Database.database(), session::account())) {
    setObjectName(QStringLiteral("TFrm_Hatirlatma"));
    setWindowTitle(QStringLiteral("Hatırlatma"));
    auto* page = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("Sayfalar"));
    using reminders::Kind;
    const struct {
        Kind kind;
        const char* caption;
        const char* name;
        const char* dataset;
    } tabs[] = {{Kind::Muayene, "Muayene", "tabMuayene", "Tbl_Rapor1"},
                {Kind::Asi, "Aşı", "tabAsi", "Tbl_Rapor2"},
                {Kind::Parazit, "Parazit", "tabParazit", "Tbl_Rapor3"}};
    for (const auto& t : tabs) {
        // Each tab gets the name of its report dataset and a reference to the shared notice
        // record.
        auto* tab = new reminders::ReminderTab(t.kind, QLatin1String(t.dataset), *notices_, pages_);
        tab->setObjectName(QLatin1String(t.name));
        pages_->addTab(tab, QString::fromUtf8(t.caption));
    }
    // Every tab shown lists what is due today, whatever it listed before.
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        // The check keeps the first addTab, which makes tab 0 current, from loading a list before
        // the window is shown. showEvent does that loading instead.
        if (isVisible())
            tab(index)->load(reminders::List::Today);
    });
    page->addWidget(pages_, 1);

    auto* bottom = new QHBoxLayout;
    showAtStart_ = new QCheckBox(QStringLiteral("Açılışta Hatırlatmayı Göster"), this);
    showAtStart_->setObjectName(QStringLiteral("chkAcilistaGoster"));
    QFont bold = showAtStart_->font();
    bold.setBold(true);
    showAtStart_->setFont(bold);
    bottom->addWidget(showAtStart_);
    bottom->addStretch(1);
    QPushButton* close = makeButton(QStringLiteral("&Kapat"), QStringLiteral("btnKapat"), this);
    // Kapat accepts, so it also goes through done and writes the setting.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    bottom->addWidget(close);
    page->addLayout(bottom);

    resize(784, 564);
    // Fixed at 784 by 564, so the window cannot be resized.
    setFixedSize(size());
}

TFrm_Hatirlatma::~TFrm_Hatirlatma() = default;

reminders::ReminderTab* TFrm_Hatirlatma::tab(int index) const {
    // The cast holds because every page added is a ReminderTab. An index out of range gives null
    // from widget().
    return static_cast<reminders::ReminderTab*>(pages_->widget(index));
}

void TFrm_Hatirlatma::open(QWidget* parent) {
    TFrm_Hatirlatma window(parent);
    modal::run(window);
}

void TFrm_Hatirlatma::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only exactly "True" ticks the box; anything else, a missing key too, leaves it clear.
    showAtStart_->setChecked(session::appSettings().showReminders() == kTrue);
    // Setting a different index fires currentChanged, which loads the tab. Staying on 0 fires
    // nothing, so that tab is loaded directly.
    if (pages_->currentIndex() != 0)
        pages_->setCurrentIndex(0); // loads it
    else
        tab(0)->load(reminders::List::Today);
}

void TFrm_Hatirlatma::done(int result) {
    try {
        // Written on every close, whether by Kapat, Esc or the close box, since all of them end in
        // done.
        session::appSettings().setShowReminders(showAtStart_->isChecked() ? kTrue : QStringLiteral("False"));
    } catch (const settings::WriteError& e) {
        msg::error(this, e.message()); // said, but the window still closes
    }
    QDialog::done(result);
}
