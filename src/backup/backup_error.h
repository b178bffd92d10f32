#pragma once
#include <QString>
#include <stdexcept>

namespace backup {

// A backup or restore refused or failed, in words for the user (Turkish).
class BackupError : public std::runtime_error {
  public:
    explicit BackupError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

} // namespace backup
