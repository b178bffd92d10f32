/*
 * Finds an editor's caption by scanning every label in its window; the first label whose buddy is
 * the editor, has it as focus proxy, or contains it, wins.
 */
#include "widgets/caption.h"

#include <QLabel>

QString captionOf(const QWidget* editor) {
    if (!editor)
        return {};
    for (const QLabel* label : editor->window()->findChildren<QLabel*>()) {
        const QWidget* buddy = label->buddy();
        if (!buddy || (buddy != editor && buddy->focusProxy() != editor && !buddy->isAncestorOf(editor)))
            continue;
        QString text = label->text();
        text.remove(u'&');
        text = text.trimmed();
        // "&Name :" loses the "&", is trimmed to "Name :", loses the colon, and is trimmed again
        // to "Name".
        if (text.endsWith(u':'))
            text.chop(1);
        return text.trimmed();
    }
    return {};
}
