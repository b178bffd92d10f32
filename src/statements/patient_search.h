#pragma once
#include "widgets/turkish_text.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The quick search of the patient list, turned into the list's statement. Texts the user typed travel
// as parameters; only the program's own keys are written into the text.
namespace patientsearch {

struct Values {
    QString name;  // HASTA_ADI
    QString owner; // HASTA_SAHIBI
    QString idNo;  // KIMLIK_NO
    QString earNo; // KULAK_NO
    QVariant type; // TIPI, a HASTA_TIPI.ID, null for any
    QVariant kind; // TURU, a TUR.ID, null for any
    QString dead;  // OLENLER: "True" hides the dead, "False" shows only them, anything else both
};

struct Statement {
    QString sql;
    QList<QPair<QString, QVariant>> params; // name without the colon, value
};

Statement build(const Values& values);

// The list's select before its conditions: each patient with the names of its species, colour, breed
// and type. The report screen's patient pages start the same way.
const QStringList& headLines();

// " cast(:name as varchar(n) character set win1254)", n the value's length: left to itself the server
// gives a parameter the column's length, and a longer text (a pattern with its "%", or everything a
// user can type) would fail as a truncation.
QString textParam(const QString& name, const QString& value);

// "%" + the text folded as the server's upper(x collate pxw_turk) folds (or as `fold` does) + "%"
QString likePattern(const QString& text, QString (*fold)(QStringView) = foldTurkish);

} // namespace patientsearch
