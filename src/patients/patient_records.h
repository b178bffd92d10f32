#pragma once

#include <QString>
#include <QVariant>

class TFrm_DataModule;

namespace data {
class Dataset;
}

// The patient card's work on its datasets, apart from the window.
namespace patients {

// Deletes the current row and, first, the pending follow-up generated from it: the row whose
// `previousColumn` holds its ID. One level only: a follow-up of the follow-up stays.
void deleteWithFollowUp(data::Dataset& records, const QString& previousColumn);

// Whether another patient already has the card's ear number. Runs in the card's transaction, after
// the card's row has been posted, so the card itself is one of the rows found. An empty number is
// stored as null and never collides.
bool earNumberInUse(TFrm_DataModule& clinic);

// Opens the card's dataset on the patient with this ID and puts it into edit, as going to a patient
// card from a list does. False when the patient no longer exists.
bool editPatient(TFrm_DataModule& clinic, const QVariant& patientId);

} // namespace patients
