/*
 * A fixed dialog that asks for a date range and prints the monthly statistics. Each time it is
 * shown, both boxes are reset to today. raporla validates both boxes and, when both are filled,
 * reopens the statistics dataset with the union statement and the dates as parameters. It then
 * binds the report datasets, gives the report module callbacks that read the box texts, shows
 * "aylik_rapor.fr3", clears the callbacks again and closes the dialog. The destructor clears the
 * callbacks as well, so none outlive the dialog.
 */
#include "documents/tarih.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "data/report_module.h"
#include "documents/documents.h"
#include "session/today.h"
#include "widgets/date_box.h"
#include "widgets/enter_as_tab.h"
#include "widgets/message_box.h"
#include "widgets/modal.h"
#include "widgets/record_editors.h"
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Dereferences the data module without a check, so it must exist before construction;
// statisticsSource_ is built on statistics_ because it is declared after it.
TFrm_Tarih::TFrm_Tarih(QWidget* parent)
    : QDialog(parent), m_(*TFrm_DataModule::instance()),
      statistics_(QStringLiteral("Tbl_Istatistik"), TFrm_DataModule::instance()->Tr_Liste) {
    setObjectName(QStringLiteral("Frm_Tarih"));
    setWindowTitle(QStringLiteral("Rapor İşlemi"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    start_ = new DateBox(this);
    start_->setObjectName(QStringLiteral("Baslangic_Tarihi"));
    end_ = new DateBox(this);
    end_->setObjectName(QStringLiteral("Bitis_Tarihi"));
    grid->addWidget(new QLabel(QStringLiteral("Başlangıç Tarihi :"), this), 0, 0);
    grid->addWidget(start_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Bitiş Tarihi :"), this), 1, 0);
    grid->addWidget(end_, 1, 1);
    column->addLayout(grid);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    column->addWidget(rule);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* report = new QPushButton(QStringLiteral("Raporla"), this);
    report->setObjectName(QStringLiteral("btnRaporla"));
    auto* cancel = new QPushButton(QStringLiteral("İptal"), this);
    cancel->setObjectName(QStringLiteral("btnIptal"));
    buttons->addWidget(report);
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    connect(report, &QPushButton::clicked, this, &TFrm_Tarih::raporla);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    EnterAsTab::install(this);
    // The client area of 214 × 119 unless the fonts need more.
    const QSize hint = sizeHint();
    // The fonts can only make the window larger: a hint of 200 × 140 gives 214 × 140.
    resize(qMax(214, hint.width()), qMax(119, hint.height()));
    modal::makeFixedDialog(this);
    setWindowFlag(Qt::WindowCloseButtonHint); // the close box closes it, as "İptal" does
    start_->setFocus();
}

// The date callbacks capture this; clearing them keeps the report module from calling into a
// destroyed dialog.
TFrm_Tarih::~TFrm_Tarih() {
    if (TFrm_DataModule_Rapor* module = TFrm_DataModule_Rapor::instance())
        module->setDateBoxes({}, {});
}

// The two branches of the union must have matching columns. So the examination branch fills
// asi_adi with '' and ASI with 0, and the vaccination branch fills MUAYENE with 0. Each row holds
// one count and a zero in the other column.
QStringList TFrm_Tarih::statementLines() {
    return {
        QStringLiteral(
            " select  tur.tur,  count(distinct hasta_id) AS MUAYENE,'' AS asi_adi, Cast('0' As Integer) "
            "AS ASI "),
        QStringLiteral(" from muayene   "),
        QStringLiteral("    left join hasta on (muayene.hasta_id = hasta.id)  "),
        QStringLiteral("    left join tur on (hasta.tur_id = tur.id)  "),
        QStringLiteral(" WHERE GERCEKLESME=:P1 AND TARIH>=:T1 AND TARIH<=:T2"),
        QStringLiteral(" group by tur.tur ,asi_adi  "),
        QStringLiteral(" union   "),
        QStringLiteral(
            " select  tur.tur,Cast('0' As Integer) AS MUAYENE ,asi_tanim.asi_adi,count(distinct hasta_id) "
            "AS ASI  "),
        QStringLiteral(" from asi_karti     "),
        QStringLiteral("    left join hasta on (asi_karti.hasta_id = hasta.id)    "),
        QStringLiteral("    left join tur on (hasta.tur_id = tur.id)   "),
        QStringLiteral("    LEFT join asi_tanim on (asi_karti.asi_tanim_id = asi_tanim.id)  "),
        QStringLiteral(" WHERE SONUC=:P1 AND TARIH>=:T1 AND TARIH<=:T2"),
        QStringLiteral(" group by tur.tur ,asi_adi  "),
    };
}

void TFrm_Tarih::showEvent(QShowEvent* event) {
    // Every show starts on a one-day range of today, whatever was entered the last time.
    start_->setDate(session::today());
    end_->setDate(session::today());
    QDialog::showEvent(event);
    // Focus is set again after the base showEvent, so the start box has it once the dialog is
    // visible.
    start_->setFocus();
}

void TFrm_Tarih::raporla() {
    // A box that holds something other than a date is named; only a box left empty means none.
    for (const auto& [box, caption] : {std::pair{start_, QStringLiteral("Başlangıç Tarihi")},
                                       std::pair{end_, QStringLiteral("Bitiş Tarihi")}}) {
        // A non-empty refusal names the bad box; the dialog stays open with focus on that box.
        if (const QString why = bound::dateRefusal(box, caption); !why.isEmpty()) {
            msg::info(this, why);
            box->setFocus();
            return;
        }
    }
    // If either box is empty, no report is made, but the dialog is still accepted below.
    if (!start_->dateText().isEmpty() && !end_->dateText().isEmpty()) {
        // The dates go to the server as dates, so no date order of the server's own can misread them.
        const QDate from = start_->date(), to = end_->date();
        // Closed before the statement and parameters change, then opened with the new ones.
        statistics_.close();
        statistics_.setSelectSql(statementLines().join(QLatin1Char('\n')));
        // One value serves both branches: GERCEKLESME for examinations and SONUC for vaccinations.
        statistics_.setParam(QStringLiteral("P1"), QStringLiteral("YAPILDI"));
        statistics_.setParam(QStringLiteral("T1"), from);
        statistics_.setParam(QStringLiteral("T2"), to);
        statistics_.open();
        TFrm_DataModule_Rapor* module = TFrm_DataModule_Rapor::instance();
        TFrm_DataModule_Firma* registry = TFrm_DataModule_Firma::instance();
        // Without either module, the dataset is still opened but no report is shown.
        if (module && registry) {
            module->Fr_R1.setDataSource(&statisticsSource_);
            module->Fr_R2.setDataSource(&registry->Ds_Firmalar);
            // The callbacks read the box texts while the report prints; they are cleared as soon
            // as the modal preview returns.
            module->setDateBoxes([this] { return start_->dateText(); }, [this] { return end_->dateText(); });
            report::showDocument(this, *module, QStringLiteral("aylik_rapor.fr3"),
                                 QStringLiteral("Klinik Muayene, Tedavi ve Aşılama Cetveli"));
            module->setDateBoxes({}, {});
        }
    }
    // Reached on every path that passed validation, with or without a report.
    accept();
}
