#pragma once

#include "admin/registry_window.h"

#include <QDateTime>

#include <functional>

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
class TFrm_Firma_Tanimlari : public RegistryWindow {
    Q_OBJECT
  public:
    explicit TFrm_Firma_Tanimlari(QWidget* parent = nullptr);

    void addCompany();    // "Firma Ekle"
    void changeCompany(); // "Firma Değiştir"
    void save() override;
    void discard() override;

    int mode() const { return mode_; }
    const QString& dataFolder() const { return dataFolder_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void reread();
    // Creates the new company's database and returns its name; empty, with the reason shown, when
    // it could not be made.
    QString createDatabase();
    bool nameTaken(const QString& name);
    QString codeRefusal();
    bool codeTaken();
    void forgetDatabase(const QString& name);

    data::Dataset& companies_;
    QString dataFolder_;
    int mode_ = 0; // 1 after "Firma Ekle", 2 after "Firma Değiştir"
};
