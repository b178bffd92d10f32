#include "patients/clinical_editors.h"

#include "patients/asi_kart.h"
#include "patients/muayene.h"
#include "patients/parazit_kart.h"
#include "widgets/modal.h"

#include <memory>

namespace patients {

namespace {

std::unique_ptr<QDialog> makeEditor(RecordKind kind, QWidget* parent) {
    switch (kind) {
    case RecordKind::Muayene:
        return std::make_unique<TFrm_Muayene>(parent);
    case RecordKind::Asi:
        return std::make_unique<TFrm_Asi_Kart>(parent);
    case RecordKind::Parazit:
        return std::make_unique<TFrm_Parazit_Kart>(parent);
    default:
        return nullptr;
    }
}

} // namespace

bool openRecordEditor(RecordKind kind, QWidget* parent) {
    std::unique_ptr<QDialog> editor = makeEditor(kind, parent);
    if (!editor)
        return false; // the editor windows join here
    modal::run(*editor);
    return true;
}

} // namespace patients
