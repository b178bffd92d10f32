/*
 * Routes every file and folder choice through one set of functions that either take a queued test
 * answer or show a QFileDialog. Save and open choices first turn the system-style filter into Qt's
 * form with qtFilter. Every chooser then asks answered(): in test mode the question is logged and
 * the next answer of its kind is taken, so no dialog opens. Otherwise a dialog is built and run
 * through chosen(), which gives the first selected path or "" on cancel. The test state and the
 * last save folder are function-local statics shared by the whole run, and reset() clears both.
 */
#include "widgets/file_dialog.h"

#include "widgets/formats.h"
#include "widgets/modal.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QPushButton>
#include <QQueue>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QStringList>

#include <array>

namespace filedlg {

// simplified() trims the ends and collapses inner whitespace runs to one space before any refused
// character becomes "_", so " a / b " gives "a _ b". A title of only spaces is empty after this
// step and falls back to the default stem.
QString fileStem(const QString& title) {
    QString stem = title.simplified();
    static const QString refused = QStringLiteral("/\\\\:*?\"<>|");
    for (QChar& c : stem)
        if (refused.contains(c))
            c = QLatin1Char('_');
    return stem.isEmpty() ? QStringLiteral("Rapor") : stem;
}

namespace {

using testing::Kind;

// answers holds one queue per Kind, indexed by the enumerator's value (Save 0 to Path 3). asked
// records every question put while test mode is on, in order.
struct TestState {
    bool enabled = false;
    std::array<QQueue<QString>, 4> answers;
    QList<testing::Asked> asked;
};

// A function-local static, built on first use and kept for the run.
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
    // The question is logged before an answer is looked for, so a question that found its queue
    // empty still appears in asked().
    s.asked.append({kind, caption, filter, suffix});
    QQueue<QString>& queue = s.answers[size_t(kind)];
    *answer = queue.isEmpty() ? QString() : queue.dequeue();
    return true;
}

void prime(Kind kind, const QString& path) {
    state().enabled = true;
    state().answers[size_t(kind)].enqueue(path);
}

// The patterns are split on ';', with empty parts skipped, and rejoined with spaces: "*.b;*.c"
// becomes "*.b *.c". A description that already contains '(' is returned unchanged and its
// patterns are dropped, so "Desc (*.a)" stays "Desc (*.a)".
QString withPatterns(const QString& description, const QString& patterns) {
    const QString qtPatterns = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (description.contains(QLatin1Char('(')))
        return description;
    return description + QStringLiteral(" (") + qtPatterns + QLatin1Char(')');
}

// A rejected dialog and an accepted one with nothing selected both give "".
QString chosen(QFileDialog& dialog) {
    if (modal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The folder the last saved file went to, for the next save of the run.
QString& lastSaveFolder() {
    // Written only by saveFileName after a non-empty choice. It is held for the process until
    // reset() clears it.
    static QString folder;
    return folder;
}

// The dialog's own list shows dates in the system's language; ours are Turkish, as everywhere.
class TurkishDates : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // Only the display text of the date column is replaced. Other columns and roles, and sorting,
    // go through the base proxy.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kModifiedColumn) {
            // If the source is not a QFileSystemModel, the cast gives null and the base proxy's
            // text is used.
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel()))
                return formats::dateTime(files->lastModified(mapToSource(index)));
        }
        return QSortFilterProxyModel::data(index, role);
    }
    // The file model sorts itself (folders first, dates as dates); the proxy keeps its order.
    void sort(int column, Qt::SortOrder order) override { sourceModel()->sort(column, order); }

  private:
    // Index of the modification date in QFileSystemModel's column order.
    static constexpr int kModifiedColumn = 3; // name, size, type, date modified
};

} // namespace

// Parts are read in pairs, description then patterns. Example: "Desc (*.a)|*.a|Other|*.b;*.c"
// splits into 4 parts and gives "Desc (*.a)" and "Other (*.b *.c)", joined by ";;". An empty input
// splits into one empty part and gives "".
QString qtFilter(const QString& systemFilter) {
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    QStringList filters;
    // The i + 1 < size test stops before an unpaired last part.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append(withPatterns(parts[i].trimmed(), parts[i + 1].trimmed()));
    // An odd count leaves a last part with no patterns, which is kept as a filter of its own when
    // not empty.
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        filters.append(parts.last().trimmed());
    return filters.join(QStringLiteral(";;"));
}

// The remembered folder is used only while it still exists as a directory. Otherwise the documents
// folder is used, and the home folder when that is missing too.
QString saveStartFolder() {
    const QString& last = lastSaveFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& filter,
                     const QString& defaultSuffix) {
    const QString filters = qtFilter(filter);
    QString answer;
    // A test answer returns before any dialog exists, so it never updates lastSaveFolder.
    if (answered(Kind::Save, caption, filters, defaultSuffix, &answer))
        return answer;
    QFileDialog dialog(parent, caption, saveStartFolder(), filters);
    // The program's own dialog everywhere, so that its dates are Turkish.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The proxy is parented to the dialog, which deletes it.
    dialog.setProxyModel(new TurkishDates(&dialog));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the chosen file is simply replaced
    const QString file = chosen(dialog);
    // Only a real, non-empty choice moves the next save's start folder.
    if (!file.isEmpty())
        lastSaveFolder() = QFileInfo(file).absolutePath();
    return file;
}

QString openFileName(QWidget* parent, const QString& caption, const QString& filter) {
    const QString filters = qtFilter(filter);
    QString answer;
    if (answered(Kind::Open, caption, filters, {}, &answer))
        return answer;
    QFileDialog dialog(parent, caption, QString(), filters);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Only an existing file can be accepted.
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

// The folder string is captured by reference and filled only when the extra button is pressed.
// Otherwise it stays empty and the chosen file is returned.
QString pathName(QWidget* parent, const QString& caption) {
    QString answer;
    if (answered(Kind::Path, caption, {}, {}, &answer))
        return answer;
    // The platform's dialogs choose either files or folders; ours gets a button for the folder.
    QFileDialog dialog(parent, caption);
    // The extra button is added to the dialog's own QGridLayout, which exists only in Qt's widget
    // dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    QString folder;
    auto* pickFolder = new QPushButton(QStringLiteral("Klasörü Seç"), &dialog);
    QObject::connect(pickFolder, &QPushButton::clicked, &dialog, [&dialog, &folder] {
        const QStringList selected = dialog.selectedFiles();
        const QFileInfo chosen(selected.isEmpty() ? QString() : selected.constFirst());
        // A selected directory is taken itself. Otherwise, when a file or nothing is selected, the
        // folder being shown is taken.
        folder = chosen.isDir() ? chosen.absoluteFilePath() : dialog.directory().absolutePath();
        static_cast<QDialog&>(dialog).done(QDialog::Accepted); // accept() would step into the folder
    });
    // If the layout is not a QGridLayout, the button is never added.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(pickFolder, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    const QString file = chosen(dialog);
    // A folder picked with the button wins over whatever chosen() returned for the same
    // acceptance.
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

// Sums the unanswered entries across all four queues.
int pending() {
    int n = 0;
    for (const auto& queue : state().answers)
        n += int(queue.size());
    return n;
}

void reset() {
    // A fresh TestState has enabled false, so this also leaves test mode.
    state() = TestState{};
    // Also cleared, so that after a reset the next save starts again in the documents folder.
    lastSaveFolder().clear();
}

} // namespace testing
} // namespace filedlg
