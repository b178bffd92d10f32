#include "widgets/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPushButton>
#include <QQueue>
#include <QStringList>

#include <array>

namespace filedlg {
namespace {

using testing::Kind;

struct TestState {
    bool enabled = false;
    std::array<QQueue<QString>, 4> answers;
    QList<testing::Asked> asked;
};

TestState& state() {
    static TestState s;
    return s;
}

// In test mode: logs the question and takes the next answer of its kind.
bool answered(Kind kind, const QString& caption, const QString& filter, const QString& suffix,
              QString* answer) {
    TestState& s = state();
    if (!s.enabled)
        return false;
    s.asked.append({kind, caption, filter, suffix});
    QQueue<QString>& queue = s.answers[size_t(kind)];
    *answer = queue.isEmpty() ? QString() : queue.dequeue();
    return true;
}

void prime(Kind kind, const QString& path) {
    state().enabled = true;
    state().answers[size_t(kind)].enqueue(path);
}

QString withPatterns(const QString& description, const QString& patterns) {
    const QString qtPatterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (description.contains(QLatin1Char('(')))
        return description;
    return description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
}

QString chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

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
    QString answer;
    if (answered(Kind::Save, caption, filters, defaultSuffix, &answer))
        return answer;
    QFileDialog dialog(parent, caption, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the chosen file is simply replaced
    return chosen(dialog);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& filter) {
    const QString filters = qtFilter(filter);
    QString answer;
    if (answered(Kind::Open, caption, filters, {}, &answer))
        return answer;
    QFileDialog dialog(parent, caption, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString folderName(QWidget* parent, const QString& caption, const QString& startFolder) {
    QString answer;
    if (answered(Kind::Folder, caption, {}, {}, &answer))
        return answer;
    QFileDialog dialog(parent, caption, startFolder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, false); // files stay visible while choosing a folder
    return chosen(dialog);
}

QString pathName(QWidget* parent, const QString& caption) {
    QString answer;
    if (answered(Kind::Path, caption, {}, {}, &answer))
        return answer;
    // The platform's dialogs choose either files or folders; ours gets a button for the folder.
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QString folder;
    auto* pickFolder = new QPushButton(QStringLiteral("Klasörü Seç"), &dialog);
    QObject::connect(pickFolder, &QPushButton::clicked, &dialog, [&dialog, &folder] {
        const QStringList selected = dialog.selectedFiles();
        const QFileInfo chosen(selected.isEmpty() ? QString() : selected.constFirst());
        folder = chosen.isDir() ? chosen.absoluteFilePath() : dialog.directory().absolutePath();
        static_cast<QDialog&>(dialog).done(QDialog::Accepted); // accept() would step into the folder
    });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(pickFolder, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    const QString file = chosen(dialog);
    return folder.isEmpty() ? file : folder;
}

namespace testing {

void setNextPath(const QString& path) {
    prime(Kind::Path, path);
}

void setNextSaveFile(const QString& path) {
    prime(Kind::Save, path);
}

void setNextOpenFile(const QString& path) {
    prime(Kind::Open, path);
}

void setNextFolder(const QString& path) {
    prime(Kind::Folder, path);
}

void setEnabled(bool on) {
    state().enabled = on;
}

bool enabled() {
    return state().enabled;
}

QList<Asked> asked() {
    return state().asked;
}

int pending() {
    int n = 0;
    for (const auto& queue : state().answers)
        n += int(queue.size());
    return n;
}

void reset() {
    state() = TestState{};
}

} // namespace testing
} // namespace filedlg
