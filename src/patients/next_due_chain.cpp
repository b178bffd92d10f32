#include "patients/next_due_chain.h"

#include "data/all_or_nothing.h"
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "widgets/message_box.h"

#include <QDate>

namespace patients {

namespace {

const QString kDone = QStringLiteral("YAPILDI");
const QString kPending = QStringLiteral("BEKLİYOR");

// What the follow-up is made from, read before the row is written.
struct Planned {
    QVariant id;
    QVariant catalogue;
    QDate due;
};

Planned plan(const ChainRule& rule, int days) {
    data::Dataset& ds = *rule.dataset;
    const QDate date = ds.value(QStringLiteral("TARIH")).toDate();
    // Without a date there is nothing to count from: a follow-up dated from nothing would be lost
    // to the reminders or shown a century overdue.
    if (!date.isValid())
        throw msg::Refusal(QStringLiteral("Bir sonraki tarih hesaplanamadı: önce tarihi giriniz."));
    Planned p{ds.value(QStringLiteral("ID")), {}, date.addDays(days)};
    if (!rule.catalogueField.isEmpty())
        p.catalogue = daysOf(ds.value(rule.catalogueField)); // no entry: 0, as the reminders expect
    return p;
}

void appendFollowUp(const ChainRule& rule, const Planned& p) {
    data::Dataset& ds = *rule.dataset;
    ds.append(); // writes the row being edited first
    ds.setValue(QStringLiteral("HASTA_ID"),
                TFrm_DataModule::instance()->Tbl_Hasta_Karti.value(QStringLiteral("ID")));
    ds.setValue(rule.previousField, p.id);
    if (!rule.catalogueField.isEmpty())
        ds.setValue(rule.catalogueField, p.catalogue);
    ds.setValue(QStringLiteral("TARIH"), p.due);
    ds.setValue(rule.statusField, kPending);
}

// A changed row with the days changed: the follow-up follows them.
void changeFollowUp(const ChainRule& rule, int days, bool noDays) {
    data::Dataset& ds = *rule.dataset;
    const Planned p = noDays ? Planned{ds.value(QStringLiteral("ID")), {}, {}} : plan(rule, days);
    ds.post();
    // The follow-up as stored now: one deleted elsewhere is planned anew, one linked elsewhere to
    // another row is not this row's, and nothing but the follow-up itself is changed. Only its date
    // and catalogue entry are this save's to change.
    if (!ds.locateStored(rule.previousField, p.id)) {
        if (!noDays)
            appendFollowUp(rule, p);
        return;
    }
    if (noDays) {
        ds.remove();
        return;
    }
    ds.edit();
    ds.setValue(QStringLiteral("TARIH"), p.due);
    if (!rule.catalogueField.isEmpty())
        ds.setValue(rule.catalogueField, p.catalogue);
}

} // namespace

int daysOf(const QVariant& value) {
    return value.isNull() ? 0 : value.toInt();
}

void saveWithFollowUp(const ChainRule& rule, session::EditorMode mode, int daysAtOpening) {
    data::Dataset& ds = *rule.dataset;
    const QVariant daysValue = ds.value(rule.daysField);
    const int days = daysOf(daysValue);
    const bool noDays = daysValue.isNull() || days <= 0;
    const QVariant own = ds.value(QStringLiteral("ID"));
    data::allOrNothing({&ds}, [&] {
        if (mode == session::EditorMode::New && !noDays &&
            (!rule.newNeedsDone || ds.value(rule.statusField).toString() == kDone))
            appendFollowUp(rule, plan(rule, days));
        else if (mode == session::EditorMode::Existing && days != daysAtOpening)
            changeFollowUp(rule, days, noDays);
        ds.applyUpdates();
    });
    ds.locate(QStringLiteral("ID"), own); // the list returns to the record, not to its follow-up
}

} // namespace patients
