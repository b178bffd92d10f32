#pragma once

#include "patients/chain_editor.h"

namespace data {
class DataSource;
} // namespace data

namespace patients {

// The vaccination and parasite-treatment editors are one design on different tables; these are
// their differences.
struct TreatmentNames {
    QString window;
    QString caption;
    data::Dataset* dataset;
    data::Dataset* catalogue; // the catalogue the record names, its list and days
    data::DataSource* catalogueList;
    QString catalogueCaption; // "Aşı Adı :"
    QString catalogueName;    // its name column
    QString catalogueField;   // the record's catalogue column
    QList<form::Row> ownRows; // between the staff and the description
    QString daysCaption;      // before the days
    QString daysField;
    QString previousField;
};

// A treatment: date, catalogue entry (its pick fills the days), staff, description, the days until
// the next one and the status; done with days, it plans a pending follow-up of the same entry.
class TreatmentEditor : public ChainEditor {
    Q_OBJECT
  public:
    TreatmentEditor(const TreatmentNames& names, QWidget* parent = nullptr);
};

} // namespace patients
