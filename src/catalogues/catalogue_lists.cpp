/*
 * Opens the catalogue list window chosen by a CatalogueList value as a modal dialog and destroys
 * it when the dialog ends.
 */
#include "catalogues/catalogue_lists.h"

#include "catalogues/catalogue_list_window.h"
#include "widgets/modal.h"

#include <memory>

namespace {

std::unique_ptr<CatalogueListWindow> makeList(QWidget* parent, CatalogueList which) {
    switch (which) {
    case CatalogueList::Asi:
        return std::make_unique<TFrm_Asi_Liste>(parent);
    case CatalogueList::Parazit:
        return std::make_unique<TFrm_Parazit_Liste>(parent);
    case CatalogueList::Ilac:
        return std::make_unique<TFrm_Ilac_Liste>(parent);
    case CatalogueList::Laboratuvar:
        return std::make_unique<TFrm_Laboratuvar_Liste>(parent);
    case CatalogueList::Operasyon:
        return std::make_unique<TFrm_Operasyon_Liste>(parent);
    case CatalogueList::SarfMalzeme:
        return std::make_unique<TFrm_SarfMalzeme_Liste>(parent);
    case CatalogueList::Personel:
        return std::make_unique<TFrm_Personel_Liste>(parent);
    }
    // Reached only for a value that none of the cases names, since every case returns.
    return nullptr;
}

} // namespace

void openCatalogueList(QWidget* parent, CatalogueList which) {
    std::unique_ptr<CatalogueListWindow> window = makeList(parent, which);
    // The unique_ptr deletes the window when this function returns after the modal run.
    modal::run(*window);
}
