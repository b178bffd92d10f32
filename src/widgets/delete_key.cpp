/*
 * Installs a small event filter, parented to the editor so that it is deleted with it. The filter
 * swallows a Delete key press that has no modifiers and calls the given function instead.
 */
#include "widgets/delete_key.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class DeleteKey : public QObject {
  public:
    DeleteKey(QWidget* editor, std::function<void()> clear) : QObject(editor), clear_(std::move(clear)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // Shift+Delete and other combinations still reach the editor, because the modifiers
            // must be exactly none.
            if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
                clear_();
                // Returning true keeps the editor from ever seeing the key.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> clear_;
};

} // namespace

void clearOnDelete(QWidget* editor, std::function<void()> clear) {
    editor->installEventFilter(new DeleteKey(editor, std::move(clear)));
}
