#pragma once

class QWidget;

// The editor windows of the clinical records, one function per kind, opened from the patient card
// on the row it has begun or put into edit. Each returns false while its window does not exist, so
// that the card can drop the row instead of pretending to have saved it.
namespace patients {

enum class RecordKind { Muayene, Asi, Parazit, Laboratuvar, Recete, Operasyon, SarfMalzeme };

bool openRecordEditor(RecordKind kind, QWidget* parent);

} // namespace patients
