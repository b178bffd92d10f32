#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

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

namespace admin {

// The moment a new company's database is named after, and the wait for the next second when that
// name is taken.
struct Clock {
    std::function<QDateTime()> now;
    std::function<void()> waitForNextSecond;
};
Clock systemClock();

namespace testing {
void setClock(const Clock& clock); // an empty clock: the system's again
} // namespace testing

} // namespace admin

// "Firma Bilgisi": the companies of the registry. Adding one also creates its database, named after
// the year and the time of the save; a company is never deleted here.
class TFrm_Firma_Tanimlari : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Firma_Tanimlari(QWidget* parent = nullptr);
    ~TFrm_Firma_Tanimlari() override;

    void addCompany();    // "Firma Ekle"
    void changeCompany(); // "Firma Değiştir"
    void save();          // "Kaydet"
    void discard();       // "Vazgeç"

    DataGrid* grid() const { return grid_; }
    bound::PropertyList* properties() const { return properties_; }
    bool isEditing() const { return editing_; }
    int mode() const { return mode_; }
    const QString& dataFolder() const { return dataFolder_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void startEditing();
    void toBrowsing();
    void reread();
    // Creates the new company's database and returns its name; empty, with the reason shown, when
    // it could not be made.
    QString createDatabase();
    bool nameTaken(const QString& name);

    TFrm_DataModule_Firma& registry_;
    data::Dataset& companies_;
    QString dataFolder_;
    int mode_ = 0; // 1 after "Firma Ekle", 2 after "Firma Değiştir"
    QTabWidget* pages_;
    DataGrid* grid_;
    bound::PropertyList* properties_;
    QPushButton* save_;
    QPushButton* discard_;
    QPushButton* close_;
    bool editing_ = false;
};
