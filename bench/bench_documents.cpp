// The printed documents at size: the history report of the patient with 2,000 clinical rows to a
// preview on screen, to a PDF and to every other export, and saved to a file and opened from it
// again; the monthly statistics over one year of the million-row practice through the date-range
// window to its preview, next to the raw fetch of the same statement.
#include "bench_support.h"
#include "data/report_module.h"
#include "documents/documents.h"
#include "documents/tarih.h"
#include "fb/statement.h"
#include "fb/transaction.h"
#include "patients/patient_records.h"
#include "report/dot_matrix.h"
#include "report/page_pictures.h"
#include "report/page_rows.h"
#include "report/report_engine.h"
#include "report/report_export.h"
#include "report/report_file.h"
#include "report/report_preview.h"
#include "widgets/date_box.h"
#include "widgets/modal.h"
#include <QApplication>
#include <QBuffer>
#include <QImageWriter>
#include <QPushButton>
#include <cstdlib>
#include <map>

namespace {

constexpr int kLongHistoryRows = 2000;

double seconds(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

// The templates of the build tree (copied beside the program's folder), else the program's own.
void findTemplates() {
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../Rapor");
    if (QFileInfo::exists(built + QStringLiteral("/ozgecmis.fr3")))
        report::setTemplateFolder(QDir(built).absolutePath());
}

const char* verdict(double value, double goal) {
    return value <= goal ? "met" : "MISSED";
}

// The prepared report saved, then opened from its file into a preview until its first page is
// painted; the floor is the same report shown from memory, laid out anew, in the same run.
bool savedReport(const report::ReportDocument& prepared, const QString& file, int rounds) {
    const report::PreviewSource source{QStringLiteral("Hasta Özgeçmiş Raporu"), {}, {}, {}};
    if (!report::writeReportFile(file, {source.title, prepared, report::reportPageLayout()})) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return false;
    }
    const auto painted = [](report::ReportPreview& preview) {
        preview.show();
        QCoreApplication::processEvents();
        preview.repaint();
    };
    std::vector<double> memory, opened;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        {
            report::ReportPreview preview(report::ReportDocument(prepared.bodyHtml(), prepared.headerHtml(),
                                                                 prepared.footerHtml(), prepared.images()),
                                          source);
            painted(preview);
            memory.push_back(seconds(t));
        }
        t.restart();
        report::ReportPreview preview(report::ReportDocument(), {});
        if (!preview.openReportFile(file))
            return false;
        painted(preview);
        opened.push_back(seconds(t));
        pages = preview.pageCount();
    }
    const double m = bench::median(memory), o = bench::median(opened);
    std::printf("saved report: %d pages, %lld KB\n", pages,
                static_cast<long long>(QFileInfo(file).size() / 1024));
    std::printf("  from memory     %8.3f s  (the floor: laid out and painted)\n", m);
    std::printf("  opened          %8.3f s  (%.2f x the floor; goal 0.3 s: %s)\n", o, o / m, verdict(o, 0.3));
    return o <= 0.3;
}

// Where a page-picture export spends its time: the pages drawn alone, then drawn and encoded into
// memory in each format (the export adds writing the files), once each.
void picturePhases(const report::ReportDocument& prepared) {
    prepared.pageCount(); // laid out before, as in the preview
    QElapsedTimer t;
    t.start();
    prepared.renderPages(150, [](int, int, const QImage&) { return true; });
    const double drawn = seconds(t);
    // Pages with no colour are stored one byte a dot.
    int grey = 0;
    prepared.renderPages(150, [&grey](int, int, const QImage& image) {
        grey += report::pagerows::isGrey(image);
        return true;
    });
    std::printf(
        "  page pictures: the pages drawn alone %.3f s, %d of them grey; drawn and encoded in memory:\n",
        drawn, grey);
    // Each format as Qt writes it (for PNG its usual settings, and zlib's fastest level: quality 85),
    // then as the export writes it.
    struct Way {
        const char* name;
        const char* format;
        int quality;
        bool (*write)(QIODevice&, const QImage&);
    };
    for (const Way& way :
         {Way{"png qt", "png", -1, nullptr}, Way{"png qt 85", "png", 85, nullptr},
          Way{"png export", "", -1, report::writePagePng}, Way{"bmp qt", "bmp", -1, nullptr},
          Way{"bmp export", "", -1, report::writePageBmp}, Way{"jpeg qt", "jpeg", 92, nullptr},
          Way{"jpeg export", "", -1, report::writePageJpeg}, Way{"tiff qt", "tiff", -1, nullptr},
          Way{"tiff export", "", -1, report::writePageTiff}}) {
        qint64 bytes = 0;
        t.restart();
        prepared.renderPages(150, [&](int, int, const QImage& image) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            if (way.write) {
                way.write(buffer, image);
            } else {
                QImageWriter writer(&buffer, way.format);
                writer.setQuality(way.quality);
                writer.write(image);
            }
            bytes += buffer.size();
            return true;
        });
        std::printf("    %-12s %8.3f s  %6lld KB\n", way.name, seconds(t),
                    static_cast<long long>(bytes / 1024));
    }
}

void keepFiles(const QString& from, const QString& to, const QStringList& patterns) {
    for (const QString& name : QDir(from).entryList(patterns, QDir::Files)) {
        QFile::remove(to + QLatin1Char('/') + name);
        QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name);
    }
}

bool history(const data::CreatedDataFolder& practice, int patients, int rounds) {
    bench::SignedIn s(practice);
    TFrm_DataModule_Rapor module;
    TFrm_DataModule& m = s.clinic;
    s.registry.Tbl_Firmalar.open();
    patients::openPatient(m, patients + 1);
    // The card has its tabs open before its menu prints: opening them is the card's cost.
    data::Dataset* details[] = {&m.Tbl_Muayene, &m.Tbl_Asi_Karti, &m.Tbl_Ilac_Karti, &m.Tbl_Tahlil_Karti,
                                &m.Tbl_Operasyon_Karti};
    int rows = 0;
    for (data::Dataset* d : details) {
        d->open();
        d->fetchAll();
        rows += d->fetchedCount();
    }
    module.Fr_R1.setDataSource(&m.Ds_Hasta_Karti);
    module.Fr_R2.setDataSource(&s.registry.Ds_Firmalar);
    module.Fr_R3.setDataSource(&m.Ds_Muayene);
    module.Fr_R4.setDataSource(&m.Ds_Asi_Karti);
    module.Fr_R5.setDataSource(&m.Ds_Ilac_Karti);
    module.Fr_R6.setDataSource(&m.Ds_Tahlil_Karti);
    module.Fr_R7.setDataSource(&m.Ds_Operasyon_Karti);
    const QString path = QDir(report::templateFolder()).filePath(QStringLiteral("ozgecmis.fr3"));
    // A missing template lays out as one empty page: timing that would say nothing.
    if (!QFileInfo::exists(path)) {
        std::fprintf(stderr, "template not found: %s (build the runtime_files target)\n", qPrintable(path));
        return false;
    }
    QTemporaryDir out;
    std::vector<double> ready, pdf, alone;
    // Every other export of the same preview, and the dot-matrix printer's bytes (not sent).
    std::map<QString, std::vector<double>> exports;
    int pages = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer t;
        t.start();
        report::Report r;
        r.loadFromFile(path);
        report::ReportPreview preview(r.prepare(module),
                                      {QStringLiteral("Hasta Özgeçmiş Raporu"), path, {}, {}});
        preview.show();
        QCoreApplication::processEvents();
        preview.repaint(); // the first page painted, if the events had not painted it yet
        ready.push_back(seconds(t));
        pages = preview.pageCount();
        t.restart();
        preview.document().exportPdf(out.filePath(QStringLiteral("ozgecmis.pdf")));
        pdf.push_back(seconds(t));
        for (const report::ExportKind& kind : report::exportKinds()) {
            if (kind.format == report::ExportFormat::Pdf)
                continue;
            t.restart();
            if (kind.toPrinter())
                report::dotMatrixBytes(preview.document());
            else
                report::exportReport(preview.document(), kind.format,
                                     out.filePath(QStringLiteral("ozgecmis.") + kind.suffix));
            exports[kind.caption].push_back(seconds(t));
        }
        // The same PDF from the template, without a preview that has laid the report out before.
        t.restart();
        report::Report again;
        again.loadFromFile(path);
        again.prepare(module).exportPdf(out.filePath(QStringLiteral("ozgecmis2.pdf")));
        alone.push_back(seconds(t));
        // MOLVENA_BENCH_KEEP names a folder that keeps the PDF and the PNG pages, to compare them
        // between builds.
        const QString keep = qEnvironmentVariable("MOLVENA_BENCH_KEEP");
        if (!keep.isEmpty() && round == 0)
            keepFiles(out.path(), keep, {QStringLiteral("ozgecmis.pdf"), QStringLiteral("ozgecmis*.png")});
    }
    std::printf("history report: the patient with the long history, %d rows in the five kinds it prints, "
                "%d pages (median of %d rounds)\n",
                rows, pages, rounds);
    const double r = bench::median(ready), p = bench::median(pdf), a = bench::median(alone);
    std::printf("  preview ready   %8.3f s  (goal 1.0 s: %s)\n", r, verdict(r, 1.0));
    std::printf("  PDF written     %8.3f s  from the preview (goal 1.5 s: %s)\n", p, verdict(p, 1.5));
    std::printf("  PDF written     %8.3f s  from the template, laid out anew (goal 1.5 s: %s)\n", a,
                verdict(a, 1.5));
    bool exportsMet = true;
    std::printf("  every other export from the preview, against the PDF written from it (goal 2.0 x):\n");
    for (const auto& [caption, times] : exports) {
        const double e = bench::median(times);
        exportsMet = exportsMet && e / p <= 2.0;
        std::printf("    %-24s %8.3f s  %5.2f x  %s\n", qPrintable(caption), e, e / p, verdict(e / p, 2.0));
    }
    report::Report last;
    last.loadFromFile(path);
    picturePhases(last.prepare(module));
    const bool savedMet =
        savedReport(last.prepare(module), out.filePath(QStringLiteral("ozgecmis.mrp")), rounds);
    return r <= 1.0 && p <= 1.5 && a <= 1.5 && exportsMet && savedMet;
}

bool monthly(const data::CreatedDataFolder& practice, int rounds) {
    bench::SignedIn s(practice);
    TFrm_DataModule_Rapor module;
    s.registry.Tbl_Firmalar.open();
    const QDate to = bench::generatedOn(practice);
    const QDate from = to.addYears(-1).addDays(1);
    std::vector<double> raw, window;
    int rows = 0, shownRows = 0;
    for (int round = 0; round < rounds; ++round) {
        {
            // The floor: the statement prepared, executed and every row fetched through src/fb.
            fb::Transaction tr(s.clinic.Database);
            QElapsedTimer t;
            t.start();
            fb::Statement st(tr, TFrm_Tarih::statementLines().join(QLatin1Char('\n')));
            st.prepare();
            st.setParam(QStringLiteral("P1"), QStringLiteral("YAPILDI"));
            st.setParam(QStringLiteral("T1"), from);
            st.setParam(QStringLiteral("T2"), to);
            st.execute();
            rows = 0;
            while (st.fetch())
                ++rows;
            raw.push_back(seconds(t));
            st.closeCursor();
            tr.rollback();
        }
        {
            // "Raporla" to the preview on screen.
            TFrm_Tarih dates;
            dates.show();
            dates.startBox()->setDate(from);
            dates.endBox()->setDate(to);
            QElapsedTimer t;
            double shown = 0;
            modal::testing::onNextShown([&](QDialog* d) {
                d->repaint(); // the first page painted
                shown = seconds(t);
                shownRows = dates.statistics().fetchedCount();
                d->accept();
            });
            t.start();
            dates.raporla();
            window.push_back(shown);
            s.clinic.Tr_Liste.commit();
        }
    }
    const double r = bench::median(raw), w = bench::median(window);
    std::printf("monthly statistics: %s – %s, %d rows (median of %d rounds)\n",
                qPrintable(from.toString(QStringLiteral("dd.MM.yyyy"))),
                qPrintable(to.toString(QStringLiteral("dd.MM.yyyy"))), rows, rounds);
    std::printf("  raw fetch       %8.3f s\n", r);
    std::printf("  preview ready   %8.3f s  (%.2f x the raw fetch; goal 1.3 x: %s)\n", w, w / r,
                verdict(w / r, 1.3));
    if (shownRows != rows)
        std::printf("  ROWS DIFFER: the floor fetched %d, the report read %d\n", rows, shownRows);
    return w / r <= 1.3 && shownRows == rows;
}

} // namespace

int main(int argc, char** argv) {
    const bench::Run run(argc, argv, 100000, 5);
    const int patients = run.args.patients, rounds = run.args.rounds;
    const QString& only = run.args.extra; // "history" or "monthly": that part alone
    findTemplates();
    const bool historyMet = only == QLatin1String("monthly") ||
                            history(bench::practice(patients, 10, kLongHistoryRows), patients, rounds);
    const bool monthlyMet = only == QLatin1String("history") ||
                            monthly(bench::practice(patients, bench::kClinicalPerPatient), rounds);
    std::printf("%s\n", historyMet && monthlyMet ? "every goal met" : "GOALS MISSED");
    return 0;
}
