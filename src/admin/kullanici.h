#pragma once

#include <QDialog>

class DataGrid;
class QPushButton;
class QTabWidget;
class TFrm_DataModule_Firma;

namespace bound {
class PropertyList;
} // namespace bound

namespace data {
class Dataset;
} // namespace data

// "Kullanıcı Bilgisi": the users of the registry and their five rights. It works in the registry's own
// long transaction, so a deletion here stays pending until the next save or the end of the program.
class TFrm_Kullanici : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Kullanici(QWidget* parent = nullptr);
    ~TFrm_Kullanici() override;

    void addUser();    // "Kullanıcı Ekle"
    void changeUser(); // "Kullanıcı Değiştir"
    void deleteUser(); // "Kullanıcı Sil"
    void save();       // "Kaydet"
    void discard();    // "Vazgeç"

    DataGrid* grid() const { return grid_; }
    bound::PropertyList* properties() const { return properties_; }
    bool isEditing() const { return editing_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void startEditing();
    void toBrowsing();
    void rereadSignedInUser();

    // The module of the window's own workstation, taken when it opens.
    TFrm_DataModule_Firma& registry_;
    data::Dataset& users_;
    QTabWidget* pages_;
    DataGrid* grid_;
    bound::PropertyList* properties_;
    QPushButton* save_;
    QPushButton* discard_;
    QPushButton* close_;
    bool editing_ = false;
};
