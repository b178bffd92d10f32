#pragma once

class QString;
class QWidget;

namespace session {

// The one rights check before a guarded action: refuses with "Giriş Yetkiniz Yok !" unless the
// signed-in user's column holds exactly "True".
bool checkRight(QWidget* parent, const QString& column);

// True while a patient card opened for viewing only is open. Nothing inside it may write: the
// catalogue windows opened from it, which commit their own transaction, show their rows only.
bool viewOnlyCardOpen();

} // namespace session
