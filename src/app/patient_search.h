#pragma once
#include <QList>
#include <QPair>
#include <QString>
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

// "%" + the text folded as the server's upper(x collate pxw_turk) folds + "%"
QString likePattern(const QString& text);

} // namespace patientsearch
