#pragma once

#include <QWidget>

// Footer strip of a grid: one summary cell drawn under its column.
class GridFooter : public QWidget {
    Q_OBJECT
  public:
    explicit GridFooter(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    void setCell(int x, int width); // in this widget's coordinates

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString text_;
    int x_ = 0;
    int width_ = 0;
};
