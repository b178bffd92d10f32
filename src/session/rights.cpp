/*
 * Gates a guarded action on the signed-in user's right column, warning the user when it is
 * refused, and tells whether a view-only patient card is open.
 */
#include "session/rights.h"
#include "data/registry_module.h"
#include "session/session.h"
#include "widgets/message_box.h"

namespace session {

bool checkRight(QWidget* parent, const QString& column) {
    if (data::userHasRight(column))
        return true;
    msg::warning(parent, QStringLiteral("Giriş Yetkiniz Yok !"));
    return false;
}

bool viewOnlyCardOpen() {
    return PatientCardMode.is(CardMode::View);
}

} // namespace session
