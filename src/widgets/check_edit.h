#pragma once

#include <QCheckBox>

namespace data {
class Dataset;
} // namespace data

namespace bound {

class FieldLink;

// A check box on a text column: ticking stores `checkedWord`, clearing stores `uncheckedWord`.
// Only the user's click writes, so a row whose box was never touched keeps the column null.
// With `nullShowsPartial` a null column shows as undetermined; otherwise as cleared.
class CheckEdit : public QCheckBox {
    Q_OBJECT
  public:
    CheckEdit(data::Dataset& dataset, const QString& field, const QString& caption, QWidget* parent = nullptr,
              bool nullShowsPartial = false, const QString& checkedWord = QStringLiteral("True"),
              const QString& uncheckedWord = QStringLiteral("False"));
    FieldLink* link() const { return link_; }

  protected:
    void nextCheckState() override;

  private:
    void showValue(const QVariant& value);

    FieldLink* link_;
    bool nullShowsPartial_;
    QString checkedWord_;
    QString uncheckedWord_;
};

} // namespace bound
