#pragma once

#include <QDialog>

namespace bound {
class PictureEdit;
}

// "Resim Göster": the picture of the current lab row, large. Resizable, closed by its close box or
// Esc; changes nothing.
class TFrm_Resim_Goster : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Resim_Goster(QWidget* parent = nullptr);
    bound::PictureEdit* picture() const { return picture_; }

  private:
    bound::PictureEdit* picture_;
};
