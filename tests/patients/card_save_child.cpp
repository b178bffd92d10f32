// Helper of tst_card_killed: a workstation of its own that saves one patient card completely, then
// runs a second card's save up to the patient's post and stops there, inside the save, before the
// commit, waiting to be killed.
//
//   card_save_child <data folder> <company database> change|new
//
// Prints "saved <id>" after the first card is committed and "posted <id>" once the second card's
// patient has been posted; exits with 3 if its stdin closes first (the test is gone).
#include "data/clinic_module.h"
#include "data/registry_module.h"
#include "fixture/temp_db.h"
#include "patients/patient_records.h"
#include <QCoreApplication>
#include <QDate>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// Datasets the card opens besides its patient: one clinical list is enough here.
void addVaccination(TFrm_DataModule& m) {
    m.Tbl_Asi_Karti.open();
    m.Tbl_Asi_Karti.append();
    m.Tbl_Asi_Karti.setValue("HASTA_ID", m.Tbl_Hasta_Karti.value("ID"));
    m.Tbl_Asi_Karti.setValue("TARIH", QDate(2026, 3, 5));
    m.Tbl_Asi_Karti.setValue("SONUC", "YAPILDI");
    m.Tbl_Asi_Karti.post();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString company = QString::fromLocal8Bit(argv[2]);
    const QString kind = QString::fromLocal8Bit(argv[3]);

    TFrm_DataModule_Firma registry;
    TFrm_DataModule clinic;
    registry.connect(folder, fixture::account());
    registry.Tbl_Kullanicilar.open();
    registry.Tbl_Kullanicilar.locate("KULLANICI_ADI", "admin");
    clinic.connect(company, fixture::account());

    // A card saved to the end: this one must survive the kill.
    patients::beginNewPatient(clinic);
    clinic.Tbl_Hasta_Karti.setValue("HASTA_ADI", "Kaydedildi");
    addVaccination(clinic);
    if (patients::saveCard(clinic) != patients::CardSave::Saved)
        return 2;
    say(QStringLiteral("saved %1").arg(clinic.Tbl_Hasta_Karti.value("ID").toInt()));
    clinic.Tbl_Asi_Karti.close();
    clinic.Tbl_Hasta_Karti.close();

    // The second card, killed halfway through its save.
    if (kind == QLatin1String("change")) {
        if (!patients::editPatient(clinic, 1))
            return 2;
        clinic.Tbl_Hasta_Karti.setValue("HASTA_ADI", "Yarım");
    } else {
        patients::beginNewPatient(clinic);
        clinic.Tbl_Hasta_Karti.setValue("HASTA_ADI", "Yeni");
    }
    clinic.Tbl_Hasta_Karti.setValue("KULAK_NO", "K9");
    addVaccination(clinic);
    QObject::connect(&clinic.Tbl_Hasta_Karti, &data::Dataset::afterPost, [&clinic] {
        say(QStringLiteral("posted %1").arg(clinic.Tbl_Hasta_Karti.value("ID").toInt()));
        char c;
        while (::read(STDIN_FILENO, &c, 1) > 0) {
        }
        ::_exit(3); // never through the program's own ending, which would roll back in order
    });
    patients::saveCard(clinic);
    return 4; // the save went past the post without stopping
}
