#pragma once

class QWidget;

// The editor windows of the clinical records, opened from the patient card on the row it has
// begun or put into edit.
namespace patients {

enum class RecordKind { Muayene, Asi, Parazit, Laboratuvar, Recete, Operasyon, SarfMalzeme };

// Shows the window of `kind` modally; it writes or drops the row itself.
void openRecordEditor(RecordKind kind, QWidget* parent);

} // namespace patients
