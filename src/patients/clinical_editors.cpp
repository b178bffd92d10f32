#include "patients/clinical_editors.h"

namespace patients {

bool openRecordEditor(RecordKind, QWidget*) {
    return false; // the editor windows join here
}

} // namespace patients
