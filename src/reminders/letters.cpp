/*
 * Builds one printable document of reminder letters, with one page per owner notice. The same
 * template is loaded once and prepared again for each notice, with the company dataset bound and a
 * variable lookup that reads that notice. The resulting bodies are joined with page breaks between
 * them, and their images are gathered into a single ReportDocument.
 */
#include "reminders/letters.h"

#include "data/registry_module.h"
#include "data/report_module.h"
#include "documents/documents.h"
#include "report/report_engine.h"
#include "widgets/formats.h"

#include <QDir>
#include <optional>

namespace reminders {

const char kLetterTemplate[] = "hatirlatma_mektubu.fr3";

namespace {

// Each item's text is HTML-escaped before it goes into a list item, so names typed by users cannot
// break the markup. An empty item list gives "<ul></ul>".
QString itemsHtml(const Notice& notice) {
    QString html = QStringLiteral("<ul>");
    for (const DueItem& item : notice.items)
        html += QStringLiteral("<li>%1</li>").arg(itemText(item).toHtmlEscaped());
    return html + QStringLiteral("</ul>");
}

} // namespace

report::ReportDocument letterDocument(const QList<Notice>& notices, const QDate& today) {
    report::Report letter;
    letter.loadFromFile(QDir(report::templateFolder()).filePath(QLatin1String(kLetterTemplate)));
    data::ReportDataset company(QStringLiteral("Fr_R2"));
    company.setDataSource(&TFrm_DataModule_Firma::instance()->Ds_Firmalar);
    QString body, header, footer;
    QList<QPair<QUrl, QImage>> images;
    for (const Notice& notice : notices) {
        // Names are matched without regard to case. Any other name gets std::nullopt from this
        // lookup.
        const auto variables = [&](const QString& name) -> std::optional<QString> {
            if (name.compare(QLatin1String("Sahip_Adi"), Qt::CaseInsensitive) == 0)
                return notice.owner.isEmpty() ? QStringLiteral("Hasta Sahibi") : notice.owner;
            if (name.compare(QLatin1String("Sahip_Adresi"), Qt::CaseInsensitive) == 0)
                return notice.address;
            if (name.compare(QLatin1String("Tarih"), Qt::CaseInsensitive) == 0)
                return formats::date(today);
            if (name.compare(QLatin1String("Hatirlatmalar"), Qt::CaseInsensitive) == 0)
                return itemsHtml(notice);
            return std::nullopt;
        };
        const report::ReportDocument one = letter.prepare({&company}, variables);
        // The break paragraph goes only between letters and never before the first, so three
        // notices give two breaks.
        if (!body.isEmpty())
            body += QStringLiteral(
                "<p style=\"page-break-before: always; margin: 0; font-size: 1pt;\">&nbsp;</p>");
        body += one.bodyHtml();
        // Header and footer are overwritten on each pass, so the last notice's are used, while
        // images pile up from every letter.
        header = one.headerHtml();
        footer = one.footerHtml();
        images += one.images();
    }
    return report::ReportDocument(body, header, footer, images);
}

} // namespace reminders
