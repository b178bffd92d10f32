#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Makes Enter/Return move the focus on like Tab inside one window, except in
// multi-line editors and on buttons (where Enter keeps its own meaning), unless the window asks for
// it everywhere.
class EnterAsTab : public QObject {
    Q_OBJECT
  public:
    enum class Scope { Fields, Everywhere };
    static EnterAsTab* install(QWidget* window, Scope scope = Scope::Fields);

    // A widget whose Enter means something of its own (a grid's filter
    // editor applies its condition) sets this property to true.
    static constexpr char kOwnEnter[] = "ownEnter";

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    EnterAsTab(QWidget* window, Scope scope);
    bool handles(QWidget* target) const;
    void focusNext(QWidget* from) const;

    QPointer<QWidget> window_;
    Scope scope_;
};
