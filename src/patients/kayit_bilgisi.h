#pragma once

#include <QDialog>

namespace bound {
class PropertyList;
}

// "Kullanıcı Kayıt Bilgisi": who added the current row of the data source that
// session::Kayit_Bilgisi_Kaynagi names (1 to 8), and who changed it last. Read only.
class TFrm_Kayit_Bilgisi : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Kayit_Bilgisi(QWidget* parent = nullptr);
    ~TFrm_Kayit_Bilgisi() override;
    bound::PropertyList* list() const { return list_; }

  private:
    bound::PropertyList* list_;
};
