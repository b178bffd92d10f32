#pragma once
#include <QString>

class QWidget;
class TFrm_DataModule_Rapor;

namespace report {

class Report;

// The folder of the templates: "Rapor" beside the program, unless a test has pointed it elsewhere.
QString templateFolder();
void setTemplateFolder(const QString& folder);

// The one report component every document loads its template into.
Report& component();

// Loads the template from the folder (a missing or unreadable one leaves the report empty) and shows
// it over the report datasets as they are assigned, in the modal preview. `mailTo`: the address a
// mailed copy goes to.
void showDocument(QWidget* parent, TFrm_DataModule_Rapor& module, const QString& fileName,
                  const QString& title, const QString& mailTo = {});

// One of the patient card's documents ("hasta_tanitim.fr3", …) on the card's patient: refused without
// the administrator right, otherwise the report datasets assigned as the template expects them.
void printPatientDocument(QWidget* parent, const QString& fileName, const QString& title);

// Asks for a report saved from a preview and shows it in the modal preview, as the preview's "Aç"
// does; a file that cannot be read is refused with the same message and nothing opens.
void openSavedReport(QWidget* parent);

} // namespace report
