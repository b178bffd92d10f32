#pragma once

#include <QLineEdit>

namespace data {
class Dataset;
} // namespace data

namespace bound {

class FieldLink;

// Text shown as a link (an e-mail address or a web address). A single click hands it to the
// desktop (desktop::linkUrl, desktop::open); typing changes it; Delete empties the field (null).
class LinkEdit : public QLineEdit {
    Q_OBJECT
  public:
    LinkEdit(data::Dataset& dataset, const QString& field, QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    FieldLink* link_;
};

} // namespace bound
