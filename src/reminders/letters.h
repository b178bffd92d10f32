#pragma once

#include "reminders/owner_notices.h"
#include "report/report_document.h"

namespace reminders {

// The template of the letters, in the templates' folder, which the practice may edit.
extern const char kLetterTemplate[];

// One letter a page for each owner from the template: the practice's data as "Fr_R2" (the signed-in
// company) and the variables "Sahip_Adi", "Sahip_Adresi", "Tarih" and "Hatirlatmalar" (the list of
// what is due, as HTML: print it with three braces).
report::ReportDocument letterDocument(const QList<Notice>& notices, const QDate& today);

} // namespace reminders
