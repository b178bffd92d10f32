#pragma once

#include "widgets/buttons.h"
#include "widgets/grid_column.h"
#include "widgets/property_list.h"

#include <QDialog>
#include <QSize>
#include <QStyle>

class DataGrid;
class QPushButton;
class QTabWidget;
class TFrm_DataModule_Firma;

namespace data {
class DataSource;
class Dataset;
} // namespace data

// What tells the registry's windows apart: their list, their buttons and their properties.
struct RegistryWindowLayout {
    QString name;
    QString title;
    QSize size;
    QString listCaption; // the list page's tab
    QString editCaption; // the property page's tab
    QStyle::StandardPixmap rowIcon;
    data::Dataset* table; // opened with the window, closed with it
    data::DataSource* source;
    QList<GridColumn> columns; // after the icon column
    QList<ButtonSpec> listButtons;
    QList<bound::Property> properties;
    QString note; // under the properties; empty: none
};

// A window over a table of the registry: a list page, a property page with "Kaydet" and "Vazgeç",
// and "Kapat". While a row is being edited only the property page's buttons are enabled: the list and
// its buttons stay still, so a save always writes the row it began on. Every way out of an edit
// (Escape, the window's close, "Vazgeç") ends in discard(); Escape and the close ask first. It works
// in the registry's own long transaction, the module of the window's workstation taken when it opens.
class RegistryWindow : public QDialog {
    Q_OBJECT
  public:
    DataGrid* grid() const { return grid_; }
    bound::PropertyList* properties() const { return properties_; }
    bool isEditing() const { return editing_; }

    virtual void save() = 0;    // "Kaydet"
    virtual void discard() = 0; // "Vazgeç"
    // Escape and the window's close: while editing, asks, then discards before closing.
    void reject() override;

  protected:
    explicit RegistryWindow(QWidget* parent);
    ~RegistryWindow() override;

    void build(const RegistryWindowLayout& layout);
    void startEditing();
    void toBrowsing();
    void showEvent(QShowEvent* event) override;

    TFrm_DataModule_Firma& registry_;
    QTabWidget* pages_ = nullptr;
    DataGrid* grid_ = nullptr;
    bound::PropertyList* properties_ = nullptr;

  private:
    void cancelEditing();

    QWidget* listPage_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* discard_ = nullptr;
    QPushButton* close_ = nullptr;
    data::Dataset* table_ = nullptr;
    bool editing_ = false;
};
