#pragma once

#include "session/opening.h"

#include <QDialog>

namespace bound {
class PropertyList;
}

// "Kullanıcı Kayıt Bilgisi": who added the current row of the data source that
// session::Kayit_Bilgisi_Kaynagi names, and who changed it last. Read only.
class TFrm_Kayit_Bilgisi : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Kayit_Bilgisi(QWidget* parent = nullptr);
    ~TFrm_Kayit_Bilgisi() override;
    bound::PropertyList* list() const { return list_; }

  private:
    session::OpeningHold<session::RecordInfo> source_;
    bound::PropertyList* list_;
};
