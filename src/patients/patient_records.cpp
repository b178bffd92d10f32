/*
 * Carries out the patient card's dataset work: opening, editing and starting a patient on
 * Tbl_Hasta_Karti, saving or cancelling the whole card in the Tr_Kayit transaction, deleting
 * clinical rows with their follow-up, and narrowing the lab tests to the species. saveCard posts
 * the card, re-reads it and checks the ear number before any list is applied or anything is
 * committed, so a duplicate number or a conflict leaves the transaction open. postOrCatchUp is
 * shared by saveCard and postSpeciesChange.
 */
#include "patients/patient_records.h"

#include "data/all_or_nothing.h"
#include "data/clinic_module.h"
#include "data/dataset.h"
#include "patients/clinical_kind.h"
#include "session/today.h"
#include "widgets/message_box.h"

#include <QDate>
#include <QList>

namespace patients {

namespace {

// Posts the patient; when it was saved elsewhere since it was read, brings it up to date under the
// user's changes instead: cancelling would throw the whole card (clinical records too) away.
bool postOrCatchUp(data::Dataset& card, QStringList* changedByBoth) {
    try {
        card.post();
        return true;
    } catch (const data::ChangedElsewhere&) {
        // The columns that both saves changed are handed out only when the caller passed somewhere
        // to put them.
        const QStringList both = card.editAgainOnStored();
        if (changedByBoth)
            *changedByBoth = both;
        return false;
    }
}

} // namespace

void deleteWithFollowUp(data::Dataset& records, const QString& previousColumn) {
    // With no open list or no current row there is nothing to delete, and it returns silently.
    if (!records.isOpen() || records.currentRow() < 0)
        return;
    const QString key = QStringLiteral("ID");
    const QVariant id = records.value(key);
    // The list may hold rows deleted or changed elsewhere since it was read: both rows as stored now.
    QVariant followUp;
    // Each locateStored puts the list on the row it finds, so the follow-up's ID is read straight
    // after. The row itself is located last, which leaves the cursor on it.
    if (!previousColumn.isEmpty() && records.locateStored(previousColumn, id))
        followUp = records.value(key);
    if (!records.locateStored(key, id))
        throw msg::Refusal(QStringLiteral("Kayıt başka bir kullanıcı tarafından silinmiş."));
    // Both or neither: a row that cannot be deleted keeps its follow-up.
    data::allOrNothing({&records}, [&] {
        // The follow-up is removed first, and the cursor then goes back to the row for the second
        // remove.
        if (!followUp.isNull()) {
            records.locate(key, followUp);
            records.remove();
            records.locate(key, id);
        }
        records.remove();
    });
}

bool earNumberInUse(TFrm_DataModule& clinic) {
    const QString number = clinic.Tbl_Hasta_Karti.value(QStringLiteral("KULAK_NO")).toString();
    data::Dataset& check = clinic.Tbl_Kontrol;
    // The check dataset is closed before the empty test, so an empty number also leaves it closed.
    check.close();
    if (number.isEmpty())
        return false; // patients without a number never collide, whether it was stored as null or ""
    check.setSelectSql(QStringLiteral("select id,KULAK_NO from hasta where KULAK_NO=:p1 "));
    check.setParam(QStringLiteral("p1"), number);
    check.open();
    // The card's own posted row is among the matches: one match is this patient alone, and two or
    // more mean another patient has the number. On a collision the check stays open on the
    // matching rows.
    const bool inUse = check.recordCount() >= 2;
    if (!inUse)
        check.close();
    return inUse;
}

bool openPatient(TFrm_DataModule& clinic, const QVariant& patientId) {
    data::Dataset& card = clinic.Tbl_Hasta_Karti;
    // Closed first, so that the new KART_ID parameter is used when it opens again.
    card.close();
    card.setParam(QStringLiteral("KART_ID"), patientId);
    card.open();
    return !card.isEmpty();
}

bool editPatient(TFrm_DataModule& clinic, const QVariant& patientId) {
    if (!openPatient(clinic, patientId))
        return false;
    clinic.Tbl_Hasta_Karti.edit();
    return true;
}

void beginNewPatient(TFrm_DataModule& clinic) {
    data::Dataset& card = clinic.Tbl_Hasta_Karti;
    // Only the opening is wanted here, so the result of openPatient is ignored. insert then begins
    // the new row.
    openPatient(clinic, QVariant());
    card.insert();
    card.setValue(QStringLiteral("KAYIT_TARIHI"), session::today());
}

CardSave saveCard(TFrm_DataModule& clinic, QStringList* changedByBoth) {
    data::Dataset& card = clinic.Tbl_Hasta_Karti;
    // edit() comes first, so a row that is not yet in edit can take the KULAK_NO change.
    card.edit();
    if (card.value(QStringLiteral("KULAK_NO")).toString().isEmpty())
        card.setValue(QStringLiteral("KULAK_NO"), QVariant()); // patients without one never collide
    if (!postOrCatchUp(card, changedByBoth))
        return CardSave::ChangedElsewhere;
    card.fullRefresh();
    if (earNumberInUse(clinic))
        return CardSave::EarNumberInUse;
    // The lists are applied before the card, and the commit comes last, so a refused statement
    // stops before commitRetaining.
    for (data::Dataset* list : cardLists(clinic))
        list->applyUpdates();
    card.applyUpdates();
    clinic.Tr_Kayit.commitRetaining();
    if (clinic.Tbl_Hasta_Liste.isOpen())
        clinic.Tbl_Hasta_Liste.fullRefresh();
    return CardSave::Saved;
}

void cancelCard(TFrm_DataModule& clinic) {
    // The card's own pending changes are dropped first, then those of every list, then the
    // transaction is rolled back. The card is re-read only if it is still open.
    clinic.Tbl_Hasta_Karti.cancelUpdates();
    for (data::Dataset* list : cardLists(clinic))
        list->cancelUpdates();
    clinic.Tr_Kayit.rollbackRetaining();
    if (clinic.Tbl_Hasta_Karti.isOpen())
        clinic.Tbl_Hasta_Karti.fullRefresh();
}

bool postSpeciesChange(TFrm_DataModule& clinic, QStringList* changedByBoth) {
    data::Dataset& card = clinic.Tbl_Hasta_Karti;
    if (!card.isOpen())
        return true;
    // The row is put into edit to post the species, then into edit again so the card stays
    // editable.
    card.edit();
    if (!postOrCatchUp(card, changedByBoth))
        return false;
    card.edit();
    return true;
}

void restrictLabTestsToSpecies(TFrm_DataModule& clinic) {
    data::Dataset& tests = clinic.Tbl_Lkp_Tahlil;
    tests.close();
    tests.setSelectSql(
        QStringLiteral(" select \n  tahlil_tanim.* \n from tahlil_tanim  \n WHERE HASTA_TURU_ID =:P1 "));
    const QVariant species = clinic.Tbl_Hasta_Karti.value(QStringLiteral("TUR_ID"));
    // A null species stays null, so the WHERE matches no test. Any other value is passed as an
    // integer.
    tests.setParam(QStringLiteral("P1"), species.isNull() ? QVariant() : QVariant(species.toInt()));
    tests.open();
}

} // namespace patients
