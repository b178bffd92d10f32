#include "widgets/message_box.h"

#include <QFileDialog>
#include <QQueue>
#include <QStringList>

namespace msg {
namespace {

struct TestState {
    bool enabled = false;
    QQueue<QMessageBox::StandardButton> answers;
    QQueue<QString> fileNames;
    QList<testing::Shown> shown;
    QList<testing::FileDialog> fileDialogs;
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

QString withPatterns(const QString& description, const QString& patterns) {
    const QString qtPatterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (description.contains(QLatin1Char('(')))
        return description;
    return description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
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

QString qtFilter(const QString& systemFilter) {
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(withPatterns(parts[i].trimmed(), parts[i + 1].trimmed()));
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        filters.append(parts.last().trimmed());
    return filters.join(QStringLiteral(";;"));
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& defaultSuffix) {
    const QString filters = qtFilter(filter);
    TestState& s = state();
    if (s.enabled) {
        s.fileDialogs.append({caption, filters, defaultSuffix});
        return s.fileNames.isEmpty() ? QString() : s.fileNames.dequeue();
    }
    QFileDialog dialog(parent, caption, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the chosen file is simply replaced
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString openFileName(QWidget* parent, const QString& caption, const QString& filter) {
    const QString filters = qtFilter(filter);
    TestState& s = state();
    if (s.enabled) {
        s.fileDialogs.append({caption, filters, QString()});
        return s.fileNames.isEmpty() ? QString() : s.fileNames.dequeue();
    }
    return QFileDialog::getOpenFileName(parent, caption, QString(), filters);
}

namespace testing {

void setNextAnswer(QMessageBox::StandardButton answer) {
    state().enabled = true;
    state().answers.enqueue(answer);
}

void setNextFileName(const QString& fileName) {
    state().enabled = true;
    state().fileNames.enqueue(fileName);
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

QList<FileDialog> fileDialogs() {
    return state().fileDialogs;
}

void reset() {
    state() = TestState{};
}

} // namespace testing
} // namespace msg
