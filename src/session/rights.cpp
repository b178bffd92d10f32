#include "session/rights.h"
#include "data/registry_module.h"
#include "session/session.h"
#include "widgets/message_box.h"

namespace session {

namespace {

constexpr int kViewOnlyCard = 3; // PatientCardMode of a card opened with "İncele"

} // namespace

bool checkRight(QWidget* parent, const QString& column) {
    if (data::userHasRight(column))
        return true;
    msg::warning(parent, QStringLiteral("Giriş Yetkiniz Yok !"));
    return false;
}

bool viewOnlyCardOpen() {
    return PatientCardMode == kViewOnlyCard;
}

} // namespace session
