#pragma once

class QWidget;

// The commands of the main window's "Tanımlar" menu that open a catalogue list.
enum class CatalogueList { Asi, Parazit, Ilac, Laboratuvar, Operasyon, SarfMalzeme, Personel };

// Shows the list window modally over `parent` and frees it when it closes.
void openCatalogueList(QWidget* parent, CatalogueList which);
