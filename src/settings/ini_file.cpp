/*
 * Reads and edits small INI files line by line, so untouched lines, the byte-order mark and the
 * line-ending style all survive a write. The constructor loads the file into m_lines. A lookup
 * finds the section header, then scans for the key up to the next header. writeString edits
 * m_lines, saves the whole file through QSaveFile, and restores the old lines if the save fails.
 * findFileIgnoringCase resolves paths whose case on disk differs from the spelling the program
 * uses.
 */
#include "settings/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace settings {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Qt's case-insensitive comparison folds by Unicode rules, independent of the locale,
// so "i" and "I" stay equal under a Turkish locale too.
bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A section line starts with '[' and has a ']' anywhere after it. Text after the ']' is ignored,
// so "[ACILIS] ; note" names ACILIS.
bool isSectionLine(const QString& line, QString* name = nullptr) {
    const QString t = line.trimmed();
    const qsizetype close = t.indexOf(u']');
    if (!t.startsWith(u'[') || close < 0)
        return false;
    if (name)
        *name = t.mid(1, close - 1).trimmed();
    return true;
}

// Position of the '=' of a key line, or -1 for blanks, comments and anything else.
qsizetype equalsOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#') || t.startsWith(u'['))
        return -1;
    // The index is taken in the untrimmed line, so keyOf and the value slicing work on positions
    // in the stored line. A line with no '=' also gives -1.
    return line.indexOf(u'=');
}

QString keyOf(const QString& line, qsizetype eq) {
    return line.left(eq).trimmed();
}

} // namespace

WriteError::WriteError(const QString& path)
    : std::runtime_error(
          QStringLiteral("Unable to write to %1").arg(QDir::toNativeSeparators(path)).toStdString()) {}

// A missing or unreadable file leaves m_lines empty, so every read returns its fallback and the
// first write creates the file with "\n" endings.
IniFile::IniFile(const QString& path) : m_path(QFileInfo(path).absoluteFilePath()) {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    m_bom = bytes.startsWith(kBom);
    if (m_bom)
        bytes.remove(0, kBom.size());
    // A single CRLF anywhere makes save() write every line back with CRLF.
    m_crlf = bytes.contains("\r\n");
    m_lines = QString::fromUtf8(bytes).split(u'\n');
    // split leaves an empty last element when the file ends in a newline. Dropping it stops each
    // save from adding a blank line. An empty file's single empty element is dropped too.
    if (m_lines.last().isEmpty())
        m_lines.removeLast();
    for (QString& line : m_lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
}

// Only the first header with a matching name is ever read or written.
int IniFile::findSection(const QString& section) const {
    QString name;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines[i], &name) && sameName(name, section))
            return i;
    }
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        const qsizetype eq = equalsOf(m_lines[i]);
        if (eq >= 0 && sameName(keyOf(m_lines[i], eq), key))
            return i;
    }
    return -1;
}

// New keys go after the section's last non-blank line, so blank separators stay before the next section.
int IniFile::lastLineOfSection(int sectionLine) const {
    int last = sectionLine;
    for (int i = sectionLine + 1; i < m_lines.size() && !isSectionLine(m_lines[i]); ++i) {
        if (!m_lines[i].trimmed().isEmpty())
            last = i;
    }
    return last;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QString IniFile::readString(const QString& section, const QString& key, const QString& fallback) const {
    const int s = findSection(section);
    const int k = s < 0 ? -1 : findKey(s, key);
    if (k < 0)
        return fallback;
    // The value is everything after the first '=', trimmed, so "Sifre = a=b " reads as "a=b".
    return m_lines[k].mid(equalsOf(m_lines[k]) + 1).trimmed();
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // A line break inside a value would start a new line of the file.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');

    const QStringList before = m_lines;
    const int s = findSection(section);
    if (s < 0) {
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines << u'[' + section + u']' << key + u'=' + clean;
    } else if (const int k = findKey(s, key); k >= 0) {
        // Keeping the text up to and including '=' preserves the key's own spelling and spacing.
        m_lines[k] = m_lines[k].left(equalsOf(m_lines[k]) + 1) + clean;
    } else {
        m_lines.insert(lastLineOfSection(s) + 1, key + u'=' + clean);
    }
    try {
        save();
    } catch (const WriteError&) {
        // Restoring the lines keeps this object in step with the file on disk after a failed
        // write.
        m_lines = before;
        throw;
    }
}

void IniFile::save() const {
    const QString eol = m_crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QByteArray bytes = m_bom ? kBom : QByteArray();
    for (const QString& line : m_lines)
        bytes += (line + eol).toUtf8();

    QSaveFile file(m_path);
    // Keep working when the file is writable but its folder is not.
    file.setDirectWriteFallback(true);
    // A failed open, a short write or a failed commit all become a WriteError carrying the full
    // path.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw WriteError(m_path);
}

// Each part is first tried as spelled. Only when it does not exist is the folder listed and the
// first case-insensitive match taken. Example: "Ayarlar/acilis.ini" under a folder holding
// "Ayarlar/Acilis.ini" resolves to the latter.
QString findFileIgnoringCase(const QString& folder, const QString& relativePath) {
    QString current = folder;
    const QStringList parts = QString(relativePath).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QString next = current + u'/' + part;
        if (!QFileInfo::exists(next)) {
            const QStringList entries = QDir(current).entryList(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                                QDir::Hidden | QDir::System);
            for (const QString& entry : entries) {
                if (sameName(entry, part)) {
                    next = current + u'/' + entry;
                    break;
                }
            }
        }
        current = next;
    }
    return QDir::cleanPath(current);
}

} // namespace settings
