#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class TFrm_DataModule;

namespace data {
class Dataset;
}

// The patient card's work on its datasets, apart from the window.
namespace patients {

// Deletes the current row and, first, the pending follow-up generated from it: the row whose
// `previousColumn` holds its ID (none when the column is empty). One level only: a follow-up of the
// follow-up stays. Both as stored now, and both or neither: when one is refused, nothing is deleted.
// A row deleted elsewhere meanwhile is refused with a message and leaves the list.
void deleteWithFollowUp(data::Dataset& records, const QString& previousColumn);

// Whether another patient already has the card's ear number. Runs in the card's transaction, after
// the card's row has been posted, so the card itself is one of the rows found. An empty number is
// stored as null and never collides.
bool earNumberInUse(TFrm_DataModule& clinic);

// The card's dataset holds one patient, the one the card shows. Opens it on the patient with this
// ID; false when that patient no longer exists.
bool openPatient(TFrm_DataModule& clinic, const QVariant& patientId);
// The same, and puts the row into edit, as going to a patient card from a list does.
bool editPatient(TFrm_DataModule& clinic, const QVariant& patientId);
// Begins a new patient on the card's dataset (its ID is drawn now), registered today.
void beginNewPatient(TFrm_DataModule& clinic);

// The card's "Kaydet" after its window has done its part: posts the patient (an empty ear number
// stored as null), re-reads it, checks the ear number, posts whatever row of the card's lists is
// still open, commits the card's transaction and refreshes the patient list when it is open.
// A duplicate ear number stops before anything is committed; so does any refused statement.
// A patient saved on another workstation since the card read it stops there too, with the card
// brought up to date and kept in edit: the user's own changes stay, except in the columns the other
// save changed as well, which are listed in `changedByBoth` and show what was saved; everything else
// done on the card stays in its open transaction, so pressing "Kaydet" again saves it.
enum class CardSave { Saved, EarNumberInUse, ChangedElsewhere };
CardSave saveCard(TFrm_DataModule& clinic, QStringList* changedByBoth = nullptr);

// The card's "İptal": every row begun or changed on the card is dropped and its transaction rolled
// back.
void cancelCard(TFrm_DataModule& clinic);

// A new species is written at once (inside the card's transaction), and the row stays in edit.
// False when the patient had been saved elsewhere: the card is then brought up to date as by
// saveCard, and the species is written with the next "Kaydet" (unless the other save changed it too).
bool postSpeciesChange(TFrm_DataModule& clinic, QStringList* changedByBoth = nullptr);

// The lab tests offered for the patient: those of its species; none without one.
void restrictLabTestsToSpecies(TFrm_DataModule& clinic);

} // namespace patients
