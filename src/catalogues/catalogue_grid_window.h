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
//   TFrm_Hasta_Tipi     "Hasta Tiplari"   Tbl_Hasta_Tipi     HASTA_TIPI  (rows also added and removed by
//   keys) TFrm_Muayene_Sekli  "Muayene Şekli"   Tbl_Muayene_Sekli  MUAYENE_SEKLI  (sorts by its header)
class CatalogueGridWindow : public QDialog {
    Q_OBJECT
  public:
    struct Definition;

    data::Dataset& dataset() const { return dataset_; }
    DataGrid* grid() const { return grid_; }

    void addRow();          // "Kayıt Ekle"
    void removeRow();       // "Kayıt Sil"
    void save();            // "Kaydet"
    void reject() override; // "İptal"

  protected:
    CatalogueGridWindow(const Definition& definition, QWidget* parent);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QTableView* view() const;
    void commitEditor();
    void dropEditor();
    void editCurrent();
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);

    data::Dataset& dataset_;
    QString field_;
    DataGrid* grid_;
    bool keyboardRows_;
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
