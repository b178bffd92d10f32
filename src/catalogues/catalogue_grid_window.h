#pragma once

#include <QDialog>

class DataGrid;
class QTableView;

namespace data {
class Dataset;
} // namespace data

// The grid windows of the name-only catalogues, edited in place:
//   TFrm_Hasta_Tur      "Hasta Türleri"   Tbl_Tur            TUR
//   TFrm_Hasta_Irk      "Hasta Irkları"   Tbl_Irk            IRK
//   TFrm_Hasta_Renk     "Hasta Renkleri"  Tbl_Renk           RENK
//   TFrm_Hasta_Tipi     "Hasta Tiplari"   Tbl_Hasta_Tipi     HASTA_TIPI
//   TFrm_Muayene_Sekli  "Muayene Şekli"   Tbl_Muayene_Sekli  MUAYENE_SEKLI
// TFrm_Hasta_Tipi also adds and removes rows by keys; TFrm_Muayene_Sekli sorts by its header.
// Each way to add a row (button or key) needs EKLE, each way to delete one SIL, and renaming a row
// that was there before the window opened DEGISTIR. Opened from a card that is only being viewed,
// the window writes nothing: it shows the rows and closes.
class CatalogueGridWindow : public QDialog {
    Q_OBJECT
  public:
    struct Definition;

    data::Dataset& dataset() const { return dataset_; }
    DataGrid* grid() const { return grid_; }

    void addRow();          // "Kayıt Ekle"
    void removeRow();       // "Kayıt Sil", and Ctrl+Delete where keys remove rows
    void save();            // "Kaydet"
    void reject() override; // "İptal"
    bool isViewOnly() const { return viewOnly_; }
    // Whether the name cell of a row (of the dataset) may be typed into.
    bool mayEdit(int sourceRow);

  protected:
    CatalogueGridWindow(const Definition& definition, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // Where a new row goes: written at once after the last ("Kayıt Ekle"), or begun unwritten
    // before the focused row (Insert) or after the last (Down on the last row).
    enum class NewRow { Written, BeforeCurrent, AtEnd };
    void beginRow(NewRow where); // every way to add a row: the EKLE right is checked here
    QTableView* view() const;
    void commitEditor();
    void dropEditor();
    void editCurrent();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    data::Dataset& dataset_;
    QString field_;
    DataGrid* grid_;
    bool keyboardRows_;
    bool viewOnly_;
    QList<qint64> added_; // keys of the rows added here: typing their name needs no DEGISTIR
};

class TFrm_Hasta_Tur : public CatalogueGridWindow {
    Q_OBJECT
  public:
    explicit TFrm_Hasta_Tur(QWidget* parent = nullptr);
};

class TFrm_Hasta_Irk : public CatalogueGridWindow {
    Q_OBJECT
  public:
    explicit TFrm_Hasta_Irk(QWidget* parent = nullptr);
};

class TFrm_Hasta_Renk : public CatalogueGridWindow {
    Q_OBJECT
  public:
    explicit TFrm_Hasta_Renk(QWidget* parent = nullptr);
};

class TFrm_Hasta_Tipi : public CatalogueGridWindow {
    Q_OBJECT
  public:
    explicit TFrm_Hasta_Tipi(QWidget* parent = nullptr);
};

class TFrm_Muayene_Sekli : public CatalogueGridWindow {
    Q_OBJECT
  public:
    explicit TFrm_Muayene_Sekli(QWidget* parent = nullptr);
};
