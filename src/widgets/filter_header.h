#pragma once

#include <QHeaderView>
#include <QMap>

class QLineEdit;

// Column header with a row of filter editors under the captions. The
// editors live in room reserved by a bottom viewport margin and follow
// section resizes, moves and horizontal scrolling.
class FilterHeader : public QHeaderView {
    Q_OBJECT
  public:
    static constexpr int kCaptionHeight = 23;

    explicit FilterHeader(QWidget* parent = nullptr);

    // One editor per logical section given (section -> object-name suffix).
    void setEditors(const QMap<int, QString>& sections);
    QLineEdit* editor(int section) const { return editors_.value(section); }
    int filterRowHeight() const; // 0 while the filter row is off
    void setFilterRowVisible(bool on);
    void clearEditors();
    bool anyEditorInUse() const;

    QSize sizeHint() const override;

  public slots:
    void adjustEditors();

  signals:
    void textEdited(int section, const QString& text);
    void returnPressed(int section);
    void editorUseChanged();

  protected:
    void updateGeometries() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QMap<int, QLineEdit*> editors_;
    bool filterRow_ = true;
};
