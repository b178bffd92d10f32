/*
 * Builds the quick search strip of the patient list: each editor is bound through the bound
 * helpers to a field of the in-memory search record that makeRecord creates, so typing changes
 * that record directly and the panel holds no values of its own. The two list editors are filled
 * from the types and species datasets given to the constructor. The Sorgula button and Enter
 * pressed in any editor both end in searchRequested, and values() turns the record into the
 * statement builder's Values.
 */
#include "app/quick_search_panel.h"
#include "data/dataset.h"
#include "data/memory_record.h"
#include "widgets/record_editors.h"
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Type = data::MemoryRecord::Type;

enum class Editor { Text, TypeList, SpeciesList };

// Label, field, editor, grid cell.
struct Row {
    const char* label;
    const char* field;
    Editor editor;
    // These count label-editor pairs, not grid columns: each pair takes two grid columns, so
    // column 1 puts its label in grid column 2 and its editor in grid column 3.
    int row, column;
};

const Row kRows[] = {
    {"Hasta Adı :", "HASTA_ADI", Editor::Text, 0, 0}, {"Hasta Sahibi :", "HASTA_SAHIBI", Editor::Text, 1, 0},
    {"Hasta Tipi :", "TIPI", Editor::TypeList, 0, 1}, {"Türü :", "TURU", Editor::SpeciesList, 1, 1},
    {"Kimlik No :", "KIMLIK_NO", Editor::Text, 0, 2}, {"Kulak No :", "KULAK_NO", Editor::Text, 1, 2},
};

const char kNote[] = "Not: Detaylı arama ve filtreleme için alt bölümdeki \"Arama ve Filtreleme\" bölümünü "
                     "kullanabilirsiniz .";

} // namespace

// These field names are the ones kRows binds and values() reads, so the three lists have to change
// together.
std::unique_ptr<data::MemoryRecord> QuickSearchPanel::makeRecord(QObject* parent) {
    return std::make_unique<data::MemoryRecord>(
        QStringLiteral("Tbl_Sorgu"),
        std::vector<data::MemoryRecord::FieldDef>{{"HASTA_ADI", Type::Text, 200},
                                                  {"HASTA_SAHIBI", Type::Text, 200},
                                                  {"TIPI", Type::Integer, 0},
                                                  {"TURU", Type::Integer, 0},
                                                  {"KULAK_NO", Type::Text, 30},
                                                  {"KIMLIK_NO", Type::Text, 30},
                                                  {"OLENLER", Type::Text, 10}},
        parent);
}

// The braced list fills patientsearch::Values in that struct's member order, which differs from
// the record's field order, so a reordering on either side must be matched here; TIPI and TURU are
// read with value() rather than text() because they are integer fields.
patientsearch::Values QuickSearchPanel::values(const data::MemoryRecord& r) {
    return {r.text("HASTA_ADI"), r.text("HASTA_SAHIBI"), r.text("KIMLIK_NO"), r.text("KULAK_NO"),
            r.value("TIPI"),     r.value("TURU"),        r.text("OLENLER")};
}

QuickSearchPanel::QuickSearchPanel(data::MemoryRecord& record, data::Dataset& types, data::Dataset& species,
                                   QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("HizliArama"));
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(8);
    for (const Row& r : kRows) {
        auto* label = new QLabel(QString::fromUtf8(r.label), this);
        QWidget* editor = nullptr;
        const QString field = QString::fromLatin1(r.field);
        if (r.editor == Editor::Text) {
            auto* edit = new QLineEdit(this);
            bound::bindText(edit, record, field);
            editor = edit;
        } else {
            auto* combo = new QComboBox(this);
            if (r.editor == Editor::TypeList)
                bound::bindLookup(combo, types, QStringLiteral("HASTA_TIPI"), QStringLiteral("ID"), record,
                                  field);
            else {
                combo->setMaxVisibleItems(20);
                bound::bindLookup(combo, species, QStringLiteral("TUR"), QStringLiteral("ID"), record, field);
            }
            editor = combo;
        }
        editor->setObjectName(field); // tests and later windows find editors by field
        editor->setMinimumWidth(170);
        editor->installEventFilter(this);
        label->setBuddy(editor);
        grid->addWidget(label, r.row, r.column * 2, Qt::AlignRight);
        grid->addWidget(editor, r.row, r.column * 2 + 1);
    }
    // Built outside kRows because it has a fixed list of choices and no label; it sits in grid row
    // 0, column 7, above the search button.
    auto* dead = new QComboBox(this);
    dead->setObjectName(QStringLiteral("OLENLER"));
    bound::bindChoice(dead,
                      {{QStringLiteral("Ölenleri Gizle"), QStringLiteral("True")},
                       {QStringLiteral("Sadece Ölen"), QStringLiteral("False")},
                       {QStringLiteral("Tümü"), QString()}},
                      record, QStringLiteral("OLENLER"));
    dead->installEventFilter(this);
    grid->addWidget(dead, 0, 7);

    auto* note = new QLabel(QString::fromUtf8(kNote), this);
    note->setObjectName(QStringLiteral("Not"));
    grid->addWidget(note, 2, 0, 1, 6);
    search_ = new QPushButton(QStringLiteral("Sorgula"), this);
    search_->setObjectName(QStringLiteral("Sorgula"));
    search_->setMinimumWidth(110);
    grid->addWidget(search_, 2, 7); // below the fields, beside the note
    // Column 8 holds nothing and takes all extra width, so the fields and the button stay packed
    // to the left when the panel widens.
    grid->setColumnStretch(8, 1);
    connect(search_, &QPushButton::clicked, this, &QuickSearchPanel::searchRequested);
}

bool QuickSearchPanel::eventFilter(QObject* watched, QEvent* event) {
    // Enter in any search field runs the search; an open drop-down keeps Enter for its choice.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search_->click();
            // Returning true consumes the key, so the line edit or combo never receives the Enter
            // itself.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
