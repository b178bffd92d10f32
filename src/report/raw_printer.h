#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Bytes handed to a print queue as they are, no filter of the print system between: what printers
// that take their own control codes (dot-matrix printers) need.
namespace rawprint {

// The system's print queues, the default one first.
QStringList printers();
// False, with the reason in `error`, when the queue refused the bytes.
bool send(const QString& printer, const QByteArray& bytes, QString* error = nullptr);

namespace testing {
// While captured, printers() answers `queues` and send() hands the bytes to `sink` instead.
void capture(QStringList queues, std::function<bool(const QString& printer, const QByteArray& bytes)> sink);
void reset();
} // namespace testing

} // namespace rawprint
