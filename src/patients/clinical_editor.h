#pragma once

#include "widgets/modal.h"
#include "widgets/record_dialog.h"

#include <QList>
#include <functional>

namespace data {
class Dataset;
} // namespace data

namespace patients {

// The window of one clinical record, on the row the patient card has begun or put into edit. It
// writes into the card's transaction (the card's "Kaydet" commits it), re-reads the patient's list
// on "Kaydet" and "İptal", and shows the row's stamps on "Kayıt Bilgisi".
class ClinicalEditor : public RecordDialog {
    Q_OBJECT
  public:
    struct Setup {
        RecordDialog::Setup dialog;  // its policy is left to the caller; its dataset names the kind
        QList<data::Dataset*> lists; // opened while the window lives
    };

    ClinicalEditor(Setup setup, QWidget* parent = nullptr);
    ~ClinicalEditor() override; // closes the lists it opened

    // Opens `catalogue` when needed, begins a new entry in it and shows its entry window. The entry
    // is listed once saved, not chosen for the record. Adding needs EKLE, as from the list windows,
    // and is refused in a card opened for viewing only.
    template <class Window> void addCatalogueEntry(data::Dataset& catalogue);

  protected:
    // "..." beside a lookup field runs `action`.
    void onButton(const QString& field, std::function<void()> action);
    // "..." beside a lookup field adds an entry to `catalogue` through Window, then runs `then`;
    // the button is off in a card opened for viewing only.
    template <class Window>
    void onAddButton(const QString& field, data::Dataset& catalogue, std::function<void()> then = {});

  private:
    static bool mayAddEntry(QWidget* parent);
    static void beginEntry(data::Dataset& catalogue);
    void disableInViewOnlyCard(const QString& field);
    QList<data::Dataset*> opened_;
};

template <class Window> void ClinicalEditor::addCatalogueEntry(data::Dataset& catalogue) {
    if (!mayAddEntry(this))
        return;
    beginEntry(catalogue);
    Window window(this);
    modal::run(window);
}

template <class Window>
void ClinicalEditor::onAddButton(const QString& field, data::Dataset& catalogue, std::function<void()> then) {
    onButton(field, [this, &catalogue, then = std::move(then)] {
        addCatalogueEntry<Window>(catalogue);
        if (then)
            then();
    });
    disableInViewOnlyCard(field);
}

// The staff field under a caption: all staff by name, with a "..." that adds one through
// TFrm_Personel_Tanim (the editor wires it).
form::Row staffRow(const QString& caption, bool sameLine = false);

} // namespace patients
