#pragma once

class QString;
class QWidget;

namespace session {

// The one rights check before a guarded action: refuses with "Giriş Yetkiniz Yok !" unless the
// signed-in user's column holds exactly "True".
bool checkRight(QWidget* parent, const QString& column);

} // namespace session
