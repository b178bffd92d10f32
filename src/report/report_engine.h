#pragma once
#include "report/report_document.h"
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class TFrm_DataModule_Rapor;

namespace data {
class ReportDataset;
}

namespace report {

// Answers a template's variable: a value, or nothing when the name is not the handler's.
using VariableHandler = std::function<std::optional<QString>(const QString&)>;

// The report component: holds the last loaded template and prepares it over the report datasets.
// A template is HTML with mustache tags. A section named after a report dataset ({{#Fr_R3}}…{{/Fr_R3}})
// repeats over its rows, inside it a field is named alone ({{TARIH}}); {{Fr_R1.HASTA_ADI}} reads a
// dataset's current row anywhere. Fields print in the program's formats; a picture field prints its
// image through <img src="{{RESIM}}">. The page header and footer are the parts between
// <!--header--> and <!--/header-->, <!--footer--> and <!--/footer-->; {{Sayfa}} and
// {{Sayfa_Sayisi}} there give the page number and the number of pages.
// {{#SONUC=BEKLİYOR}}…{{/SONUC=BEKLİYOR}} shows its part where a name prints that text; {{Toplam.Fr_R1.ASI}}
// sums a field over a dataset's rows. Unknown names print empty. Barcodes, charts and cross-tabs are
// calls such as {{Barkod(Fr_R1.CHIPID)}} (report_objects.h). A paragraph holding <a name="bolum">
// is a heading of the preview's outline ("bolum2" to "bolum6" for headings under it).
class Report {
  public:
    // Empties the report first; a file that cannot be read leaves it empty (returns false).
    bool loadFromFile(const QString& path);
    void loadFromText(const QString& text) { template_ = text; }
    void clear() { template_.clear(); }
    const QString& templateText() const { return template_; }

    ReportDocument prepare(const std::vector<const data::ReportDataset*>& datasets,
                           const VariableHandler& variables = {}) const;
    ReportDocument prepare(const TFrm_DataModule_Rapor& module) const;

  private:
    QString template_;
};

} // namespace report
