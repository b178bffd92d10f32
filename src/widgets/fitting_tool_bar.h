#pragma once

#include <QToolBar>

class QToolButton;

// A tool bar whose buttons show their texts beside their icons while every button fits, and only
// their icons (the text stays the tool tip) when the window is too narrow, so that no button hides
// behind the bar's overflow arrow.
class FittingToolBar : public QToolBar {
  public:
    explicit FittingToolBar(QWidget* parent = nullptr);

    // A button placed with addWidget() follows the bar's style as its own buttons do.
    void addButton(QToolButton* button);
    // After a button's text changed.
    void refit();

  protected:
    void actionEvent(QActionEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fit();
    int widthWithTexts();

    int widthWithTexts_ = 0; // 0: not known for the current font and buttons
};
