#pragma once

#include "session/opening.h"
#include "widgets/grid_column.h"

#include <QList>
#include <memory>
#include <optional>

class QDialog;
class TFrm_DataModule;
class QWidget;

namespace data {
class Dataset;
class DataSource;
} // namespace data

namespace patients {

// One kind of clinical record on the patient card, all of it: its tab, list and editor, what the
// record-information window shows for it, and, for a chained kind, the opening mode its editor
// reads, the status preset on a new row and the follow-up link. A new kind is one entry here.
struct ClinicalKind {
    const char* name;
    QString caption;
    data::DataSource& source; // its dataset is one of the card's lists
    QList<GridColumn> columns;
    QString order;
    std::unique_ptr<QDialog> (*makeEditor)(QWidget* parent);
    session::RecordInfo recordInfo;
    session::Opening<session::EditorMode>* mode = nullptr; // null: not chained
    QString statusField = {};
    QString previousField = {};
    bool overdueInRed = false; // a row dated before today and not done is drawn red
    bool vitalTrends = false;  // the tab shows the measures of the done rows as a chart

    data::Dataset& dataset() const;
};

// The card's clinical kinds in tab order, on `clinic` or on the signed-in clinic module.
QList<ClinicalKind> clinicalKinds(TFrm_DataModule& clinic);
QList<ClinicalKind> clinicalKinds();

// The kind whose list is `dataset`, if one is.
std::optional<ClinicalKind> clinicalKindOf(const data::Dataset& dataset);

// The datasets of the card's lists after the patient's own: the clinical kinds' in tab order, then
// the documents'.
QList<data::Dataset*> cardLists(TFrm_DataModule& clinic);

} // namespace patients
