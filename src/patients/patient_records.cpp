#include "patients/patient_records.h"

#include "data/clinic_module.h"
#include "data/dataset.h"

namespace patients {

void deleteWithFollowUp(data::Dataset& records, const QString& previousColumn) {
    if (!records.isOpen() || records.currentRow() < 0)
        return;
    const QVariant id = records.value(QStringLiteral("ID"));
    if (records.locate(previousColumn, id)) {
        records.remove();
        records.locate(QStringLiteral("ID"), id);
    }
    records.remove();
}

bool earNumberInUse(TFrm_DataModule& clinic) {
    const QString number = clinic.Tbl_Hasta_Karti.value(QStringLiteral("KULAK_NO")).toString();
    data::Dataset& check = clinic.Tbl_Kontrol;
    check.close();
    if (number.isEmpty())
        return false; // patients without a number never collide, whether it was stored as null or ""
    check.setSelectSql(QStringLiteral("select id,KULAK_NO from hasta where KULAK_NO=:p1 "));
    check.setParam(QStringLiteral("p1"), number);
    check.open();
    const bool inUse = check.recordCount() >= 2;
    if (!inUse)
        check.close();
    return inUse;
}

bool editPatient(TFrm_DataModule& clinic, const QVariant& patientId) {
    data::Dataset& card = clinic.Tbl_Hasta_Karti;
    card.open();
    if (!card.locate(QStringLiteral("ID"), patientId))
        return false;
    card.edit();
    return true;
}

} // namespace patients
