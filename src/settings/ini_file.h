#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace settings {

// Thrown when a settings or key file cannot be written; what() is "Unable to write to <full path>".
class WriteError : public std::runtime_error {
  public:
    explicit WriteError(const QString& path);
    QString message() const { return QString::fromUtf8(what()); }
};

// A small INI file: [sections], key=value lines, names matched without regard to case.
// Each write goes to disk at once and leaves every other line as it was.
class IniFile {
  public:
    explicit IniFile(const QString& path);

    QString path() const { return m_path; }
    bool hasKey(const QString& section, const QString& key) const;
    QString readString(const QString& section, const QString& key, const QString& fallback = {}) const;
    void writeString(const QString& section, const QString& key, const QString& value);

  private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    int lastLineOfSection(int sectionLine) const;
    void save() const;

    QString m_path;
    QStringList m_lines;
    bool m_crlf = false;
    bool m_bom = false;
};

// Looks up a relative path (such as "Ayarlar/acilis.ini") below folder, matching each part of it
// without regard to case. Parts that do not exist keep the spelling given.
QString findFileIgnoringCase(const QString& folder, const QString& relativePath);

} // namespace settings
