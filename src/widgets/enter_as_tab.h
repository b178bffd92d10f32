#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Makes Enter/Return move the focus on like Tab inside one window, except in
// multi-line editors and on buttons (where Enter keeps its own meaning).
class EnterAsTab : public QObject {
    Q_OBJECT
  public:
    static EnterAsTab* install(QWidget* window);

    // A widget whose Enter means something of its own (a grid's filter
    // editor applies its condition) sets this property to true.
    static constexpr char kOwnEnter[] = "ownEnter";

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit EnterAsTab(QWidget* window);
    bool handles(QWidget* target) const;
    void focusNext(QWidget* from) const;

    QPointer<QWidget> window_;
};
