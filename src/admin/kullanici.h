#pragma once

#include "admin/registry_window.h"

#include <functional>

namespace data {
class Dataset;
} // namespace data

// "Kullanıcı Bilgisi": the users of the registry and their five rights. It works in the registry's own
// long transaction, so a deletion here stays pending until the next save or the end of the program.
class TFrm_Kullanici : public RegistryWindow {
    Q_OBJECT
  public:
    explicit TFrm_Kullanici(QWidget* parent = nullptr);

    void addUser();    // "Kullanıcı Ekle"
    void changeUser(); // "Kullanıcı Değiştir"
    void deleteUser(); // "Kullanıcı Sil"
    void save() override;
    void discard() override;

  private:
    void rereadSignedInUser();
    void writeKeepingAnAdministrator(bool staysAdministrator, const std::function<void()>& write);

    data::Dataset& users_;
};
