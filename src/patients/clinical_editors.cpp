/*
 * Maps each RecordKind to its editor window class, builds that window on the heap with the given
 * parent and shows it modally. The window is destroyed when openRecordEditor returns.
 */
#include "patients/clinical_editors.h"

#include "patients/asi_kart.h"
#include "patients/ilac_kart.h"
#include "patients/laboratuvar_kart.h"
#include "patients/muayene.h"
#include "patients/operasyon_kart.h"
#include "patients/parazit_kart.h"
#include "patients/sarf_malzeme_kart.h"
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
    case RecordKind::Laboratuvar:
        return std::make_unique<TFrm_Laboratuvar_Kart>(parent);
    case RecordKind::Recete:
        return std::make_unique<TFrm_Ilac_Kart>(parent);
    case RecordKind::Operasyon:
        return std::make_unique<TFrm_Operasyon_Kart>(parent);
    case RecordKind::SarfMalzeme:
        return std::make_unique<TFrm_SarfMalzeme_Kart>(parent);
    }
    // Every enumerator has a case above, so this is reached only with a value outside the enum;
    // the return satisfies compilers that require one.
    Q_UNREACHABLE();
    return nullptr;
}

} // namespace

void openRecordEditor(RecordKind kind, QWidget* parent) {
    std::unique_ptr<QDialog> editor = makeEditor(kind, parent);
    modal::run(*editor);
}

} // namespace patients
