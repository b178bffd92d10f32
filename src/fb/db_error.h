#pragma once
#include <QList>
#include <QString>
#include <stdexcept>

namespace fb {

// Every failure of the database layer, carrying the server's own text.
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& text, QList<qint64> codes = {}, int sqlCode = 0);
    const QString& text() const { return text_; }
    const QList<qint64>& codes() const { return codes_; }
    int sqlCode() const { return sqlCode_; }
    bool hasCode(qint64 code) const { return codes_.contains(code); }
    // A nowait write that met another transaction's uncommitted change.
    bool isUpdateConflict() const;

    // The operating system's error number behind an I/O failure of the engine (0 when none).
    int osError() const { return osError_; }
    void setOsError(int error) { osError_ = error; }
    // The database name a failed attach asked for.
    const QString& database() const { return database_; }
    void setDatabase(const QString& database) { database_ = database; }
    // Seconds waited for a server that accepted the connection but never answered (0 otherwise).
    int timeoutSeconds() const { return timeoutSeconds_; }
    void setTimeoutSeconds(int seconds) { timeoutSeconds_ = seconds; }

  private:
    QString text_;
    QList<qint64> codes_;
    int sqlCode_;
    int osError_ = 0;
    QString database_;
    int timeoutSeconds_ = 0;
};

} // namespace fb
