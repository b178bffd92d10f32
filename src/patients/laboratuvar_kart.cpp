/*
 * The lab test editor: a ClinicalEditor over Tbl_Tahlil_Karti with a general page and a picture
 * page. The reference boxes are Display rows named after Tbl_Lkp_Tahlil columns, and they are
 * filled by hand from that dataset's row for the chosen test. They are refilled when the dialog is
 * shown and whenever the test lookup signals show or written. Adding a test definition refreshes
 * Tbl_Lkp_Tahlil. A double-click on the picture writes the row back and opens a picture viewer.
 */
#include "patients/laboratuvar_kart.h"

#include "catalogues/catalogue_entry_form.h"
#include "data/clinic_module.h"
#include "patients/resim_goster.h"
#include "widgets/bound_editors.h"
#include "widgets/formats.h"
#include "widgets/picture_edit.h"

#include <QLineEdit>

namespace {

using form::Editor;
using form::Row;

// The reference boxes, each named after the test definition's column it shows.
const char* const kReferences[] = {"EN_DUSUK", "EN_YUKSEK", "KAREKTER_DEGER", "BIRIM"};

patients::ClinicalEditor::Setup setup() {
    TFrm_DataModule& m = dm();
    const QString references = QStringLiteral("Referans Değerler ");
    return {
        {.name = "TFrm_Laboratuvar_Kart",
         .caption = "Laboratuvar Tahlil  Kayıtları",
         .dataset = &m.Tbl_Tahlil_Karti,
         .fields = {}, // all on the pages
         .width = 560,
         .pages =
             {{"Genel Bilgiler",
               {{"Tarih :", "TARIH", Editor::Date},
                {"Tahlil Adı :", "TAHLIL_TANIM_ID", Editor::Lookup, {&m.Ds_Lkp_Tahlil, "TANIM", "ID", true}},
                {.caption = "Tahlil Değer :",
                 .field = "TAHLIL_DEGER_SAYISAL",
                 .editor = Editor::Decimal2,
                 .after = "(Sayısal)"},
                {.field = "TAHLIL_DEGER_KAREKTER", .sameLine = true, .after = "(Karekter)"},
                {.caption = "En Düşük:",
                 .field = "EN_DUSUK",
                 .editor = Editor::Display,
                 .heading = references},
                {.caption = "En Yüksek :", .field = "EN_YUKSEK", .editor = Editor::Display, .sameLine = true},
                {"Karekter :", "KAREKTER_DEGER", Editor::Display},
                {.caption = "Birim :", .field = "BIRIM", .editor = Editor::Display, .sameLine = true},
                {.caption = "Tahlil Sonuç :",
                 .field = "SONUC",
                 .editor = Editor::Choice,
                 .choices = {"NORMAL", "DÜŞÜK", "YÜKSEK"},
                 .boldCaption = true,
                 .lineAbove = true},
                {"Açıklama :", "ACIKLAMA", Editor::Memo}}},
              {"Röntgen Vs. Resim",
               {{.field = "RESIM", .editor = Editor::Picture}},
               {"Not : Resim yükleme, değiştirme ve silmek için fare ile sağ veya çift tıklayınız.",
                "Resmi büyütmek için çift tıklayınız."}}}},
        {&m.Tbl_Lkp_Tahlil}};
}

} // namespace

TFrm_Laboratuvar_Kart::TFrm_Laboratuvar_Kart(QWidget* parent) : ClinicalEditor(setup(), parent) {
    // The callback runs after a test definition is added, and only refreshes a test list that is
    // open.
    onAddButton<TFrm_Laboratuvar_Tanim>(QStringLiteral("TAHLIL_TANIM_ID"), dm().Tbl_Tahlil_Tanim, [] {
        // The tests offered are a query of their own: a new one of the patient's species shows after it.
        if (dm().Tbl_Lkp_Tahlil.isOpen())
            dm().Tbl_Lkp_Tahlil.fullRefresh();
    });
    auto* test = qobject_cast<bound::LookupEdit*>(editor(QStringLiteral("TAHLIL_TANIM_ID")));
    // show and written both refill the boxes, so they follow the test both when the row is
    // displayed and when the user picks another.
    connect(test->link(), &bound::FieldLink::show, this, &TFrm_Laboratuvar_Kart::showReferenceValues);
    connect(test->link(), &bound::FieldLink::written, this, &TFrm_Laboratuvar_Kart::showReferenceValues);
    auto* picture = qobject_cast<bound::PictureEdit*>(editor(QStringLiteral("RESIM")));
    connect(picture, &bound::PictureEdit::doubleClicked, this, &TFrm_Laboratuvar_Kart::showPicture);
}

// The base show runs first, and then the boxes are filled for the row being opened.
void TFrm_Laboratuvar_Kart::showEvent(QShowEvent* event) {
    ClinicalEditor::showEvent(event);
    showReferenceValues();
}

// Nothing changes when the record is closed, has no test, the test list is closed, or the test is
// not found by ID; the boxes then keep their earlier text.
void TFrm_Laboratuvar_Kart::showReferenceValues() {
    data::Dataset& row = dataset();
    if (!row.isOpen())
        return;
    const QVariant id = row.value(QStringLiteral("TAHLIL_TANIM_ID"));
    data::Dataset& tests = dm().Tbl_Lkp_Tahlil;
    if (id.isNull() || !tests.isOpen() || !tests.locate(QStringLiteral("ID"), id))
        return;
    for (const char* column : kReferences) {
        // The result is not null-checked, so each name in kReferences must be a QLineEdit editor.
        auto* box = qobject_cast<QLineEdit*>(editor(QLatin1String(column)));
        box->setText(formats::displayText(tests.value(QLatin1String(column))));
    }
}

// The row is put in edit if needed and posted, which writes any picture change, then refreshed
// before the viewer opens modally.
void TFrm_Laboratuvar_Kart::showPicture() {
    data::Dataset& row = dataset();
    if (!row.isEditing())
        row.edit();
    row.post();
    row.refresh();
    TFrm_Resim_Goster viewer(this);
    modal::run(viewer);
}
