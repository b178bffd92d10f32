#pragma once

#include "widgets/list_tab.h"

namespace data {
class Dataset;
}

namespace patients {

// The card's "Dosyalar" tab: paths of documents attached to the patient, with a description typed
// in the list. The files themselves are never touched.
class DocumentsTab : public ListTab {
    Q_OBJECT
  public:
    explicit DocumentsTab(QWidget* parent = nullptr);

    void addDocument();    // "Dosya Ekle"
    void openDocument();   // "Dosyayı Aç"
    void removeDocument(); // "Listeden Sil"
    void choosePath();     // "..." in the path cell

  protected:
    DataGrid* makeGrid() override;

  private:
    bool storable(const QString& path);
    void setPath(const QString& path);

    data::Dataset& dataset_;
};

} // namespace patients
