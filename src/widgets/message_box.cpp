#include "widgets/message_box.h"

#include <QQueue>

namespace msg {
namespace {

struct TestState {
    bool enabled = false;
    QQueue<QMessageBox::StandardButton> answers;
    QList<testing::Shown> shown;
};

TestState& state() {
    static TestState s;
    return s;
}

QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                 const QString& text, QMessageBox::StandardButtons buttons) {
    TestState& s = state();
    if (s.enabled) {
        s.shown.append({title, text, icon});
        if (buttons == QMessageBox::Ok)
            return QMessageBox::Ok;
        return s.answers.isEmpty() ? QMessageBox::No : s.answers.dequeue();
    }
    QMessageBox box(icon, title, text, buttons, parent);
    if (buttons & QMessageBox::No)
        box.setDefaultButton(QMessageBox::No);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace

void warning(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Warning, QStringLiteral("Uyarı"), text, QMessageBox::Ok);
}

void error(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Critical, QStringLiteral("Uyarı"), text, QMessageBox::Ok);
}

void info(QWidget* parent, const QString& text) {
    show(parent, QMessageBox::Information, QStringLiteral("Bilgi"), text, QMessageBox::Ok);
}

bool askYesNo(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) {
    return show(parent, icon, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

namespace testing {

void setNextAnswer(QMessageBox::StandardButton answer) {
    state().enabled = true;
    state().answers.enqueue(answer);
}

void setEnabled(bool on) {
    state().enabled = on;
}

bool enabled() {
    return state().enabled;
}

QList<Shown> shown() {
    return state().shown;
}

void reset() {
    state() = TestState{};
}

} // namespace testing
} // namespace msg
