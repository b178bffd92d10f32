#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace data {
class MemoryRecord;
} // namespace data

// The statements of the report screen's pages: each page's fixed head, then a condition for every
// filled filter in the page's order, then the order by name. What the user typed and the dates
// travel as parameters; only ids the program itself keeps are written into the text.
namespace reports {

constexpr int kPageCount = 9;

enum class Condition {
    Name,       // HASTA_ADI, contains, Turkish case ignored
    Owner,      // HASTA_SAHIBI, contains
    IdNo,       // KIMLIK_NO, equal, Turkish case ignored
    EarNo,      // KULAK_NO, equal
    DateRange,  // ftarih and etarih, both ends included; only when both are filled
    RecipeNo,   // RECETENO, contains
    Type,       // TIPI
    Species,    // TURU
    Breed,      // IRK
    Sex,        // CINSIYET
    Vaccine,    // ASI_ID
    Parasite,   // PARAZIT_ID
    LabTest,    // TAHLIL_ID
    Drug,       // ILAC_ID
    Operation,  // OPERASYON_ID
    Consumable, // SARFMALZEME_ID
    Staff,      // PERSONEL_ID
    ExamKind,   // MUAYENE_SEKLI
    Result,     // SONUC
};

// Page 9 has two queries, differing in their where-start; every other page has one.
enum class Query { Page, ForSale, Mating };

struct Statement {
    QString sql;
    QList<QPair<QString, QVariant>> params; // name without the colon, value
};

// The fixed fragments of a page's head, up to and including its where-start.
QStringList head(int page, Query query = Query::Page);
// The page's conditions in the order they are appended.
QList<Condition> conditions(int page);
// The statement for the filters as they stand in the record (see makeFilterRecord).
Statement build(int page, const data::MemoryRecord& filters, Query query = Query::Page);

// The statement the page's dataset runs, from the written one (build(), which stays as it is). Pages
// 2 to 8 show their records by record ID whatever order the statement gives, and their rows reach no
// user any other way (the export writes the grid as shown), so:
// - as a rule the server is asked for the grid's order: it walks the records along their key with no
//   sort, and the first rows to arrive are already the grid's top rows;
// - with a condition on the patient (name, owner, patient type, species), only records of the
//   patients that meet it can come, and finding them among all records takes long: the server reads
//   the patients instead, and each one's records through their index, with no sort. Those rows arrive
//   patient by patient and the grid puts them in their places as they come.
// Pages 1 and 9 show the statement's own order and run as written.
Statement forServer(int page, const data::MemoryRecord& filters, const Statement& written);

// The filter record Tbl_Sorgu shared by every page's editors.
std::unique_ptr<data::MemoryRecord> makeFilterRecord(QObject* parent = nullptr);

// "%" + the text folded as upper(x collate pxw_turk) folds + "%", with the text's own "%", "_" and
// "\" escaped by "\", so that they stand for themselves.
QString containsPattern(const QString& text);

} // namespace reports
