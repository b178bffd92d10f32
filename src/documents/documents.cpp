/*
 * Finds report templates, keeps one shared report component, and shows documents in a modal
 * preview. printPatientDocument checks the right, binds Fr_R1 to the patient card, Fr_R2 to
 * Ds_Firmalar and Fr_R3 onwards to the sources detailsFor picks, reads the patient's mail address,
 * then calls showDocument. showDocument loads the template into the shared component, prepares it
 * over the datasets as they are bound, and gives the preview a callback that prepares edited
 * template text in a separate Report. openSavedReport shows a saved report without any template.
 */
#include "documents/documents.h"
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "data/report_module.h"
#include "report/report_engine.h"
#include "report/report_file.h"
#include "report/report_preview.h"
#include "session/rights.h"
#include "widgets/file_dialog.h"
#include "widgets/modal.h"
#include <QCoreApplication>
#include <QDir>

namespace report {
namespace {

// Empty until setTemplateFolder is called; while empty, templateFolder gives the default folder.
QString g_folder;

// What each patient document receives beyond the patient and the practice (Fr_R3 onwards).
QList<data::DataSource*> detailsFor(TFrm_DataModule& m, const QString& fileName) {
    // Names match exactly and are case-sensitive; any other name returns an empty list, so Fr_R3
    // onwards keep whatever sources they had before.
    if (fileName == QLatin1String("hasta_tanitim.fr3"))
        return {&m.Ds_Muayene};
    if (fileName == QLatin1String("ozgecmis.fr3"))
        return {&m.Ds_Muayene, &m.Ds_Asi_Karti, &m.Ds_Ilac_Karti, &m.Ds_Tahlil_Karti, &m.Ds_Operasyon_Karti};
    if (fileName == QLatin1String("asi_karti.fr3"))
        return {&m.Ds_Asi_Karti};
    return {};
}

} // namespace

QString templateFolder() {
    if (!g_folder.isEmpty())
        return g_folder;
    // For example, a program in /opt/app looks in /opt/app/Rapor.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Rapor"));
}

void setTemplateFolder(const QString& folder) {
    g_folder = folder;
}

Report& component() {
    // Built on the first call and shared by every document; each showDocument reloads it from its
    // template.
    static Report report;
    return report;
}

void showDocument(QWidget* parent, TFrm_DataModule_Rapor& module, const QString& fileName,
                  const QString& title, const QString& mailTo) {
    const QString path = QDir(templateFolder()).filePath(fileName);
    // The load empties the report first; a file that is not there leaves it empty, without a word.
    component().loadFromFile(path);
    PreviewSource source;
    source.title = title;
    source.templatePath = path;
    source.mailTo = mailTo;
    // The edited text goes into a new Report, so the shared component keeps the file's template;
    // capturing module by reference holds because the preview is local and ends before this
    // function returns.
    source.prepare = [&module](const QString& text) {
        Report edited;
        edited.loadFromText(text);
        return edited.prepare(module);
    };
    // The component is prepared before the preview exists, over the report datasets exactly as the
    // caller bound them.
    ReportPreview preview(component().prepare(module), std::move(source), parent);
    modal::run(preview);
}

void printPatientDocument(QWidget* parent, const QString& fileName, const QString& title) {
    if (!session::checkRight(parent, QStringLiteral("YONETICI")))
        return;
    TFrm_DataModule* clinic = TFrm_DataModule::instance();
    TFrm_DataModule_Firma* registry = TFrm_DataModule_Firma::instance();
    TFrm_DataModule_Rapor* module = TFrm_DataModule_Rapor::instance();
    // If any data module is missing, nothing is bound and nothing is shown.
    if (!clinic || !registry || !module)
        return;
    module->Fr_R1.setDataSource(&clinic->Ds_Hasta_Karti);
    module->Fr_R2.setDataSource(&registry->Ds_Firmalar);
    // Five slots; detailsFor returns at most five sources, so the index stays in range.
    data::ReportDataset* rest[] = {&module->Fr_R3, &module->Fr_R4, &module->Fr_R5, &module->Fr_R6,
                                   &module->Fr_R7};
    const QList<data::DataSource*> details = detailsFor(*clinic, fileName);
    // For example, "ozgecmis.fr3" binds Fr_R3 to Fr_R7 to Muayene, Asi_Karti, Ilac_Karti,
    // Tahlil_Karti and Operasyon_Karti, in that order.
    for (int i = 0; i < details.size(); ++i)
        rest[i]->setDataSource(details[i]);
    QString mailTo;
    data::Dataset& patient = clinic->Tbl_Hasta_Karti;
    // mailTo stays empty when the table is closed, has no current row, or has no HS_EMAIL column.
    if (patient.isOpen() && patient.currentRow() >= 0) {
        const int col = patient.fieldIndex(QStringLiteral("HS_EMAIL"));
        if (col >= 0)
            mailTo = patient.value(patient.currentRow(), col).toString().trimmed();
    }
    showDocument(parent, *module, fileName, title, mailTo);
}

void openSavedReport(QWidget* parent) {
    const QString path = filedlg::openFileName(parent, QStringLiteral("Rapor Aç"), reportFileFilter());
    // An empty path returns without opening anything.
    if (path.isEmpty())
        return;
    SavedReport saved;
    if (!readSavedReport(parent, path, saved))
        return;
    // The preview starts over an empty document with no template source, so it has nothing to
    // prepare again; the saved report is then put in it.
    ReportPreview preview(ReportDocument(), {}, parent);
    preview.showSavedReport(std::move(saved));
    modal::run(preview);
}

} // namespace report
