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

  private:
    QString text_;
    QList<qint64> codes_;
    int sqlCode_;
};

} // namespace fb
