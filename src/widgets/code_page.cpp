/*
 * Checks text against the Turkish code page and words any refusal in Turkish, naming the first
 * foreign character and, when a label gives one, the editor's caption; checkStorable turns the
 * refusal into a thrown msg::Refusal.
 */
#include "widgets/code_page.h"

#include "fb/win1254.h"
#include "widgets/caption.h"
#include "widgets/message_box.h"

namespace codepage {

QString refusal(QStringView text, const QWidget* editor) {
    const QString character = fb::win1254::firstForeign(text);
    if (character.isEmpty())
        return {};
    const QString caption = captionOf(editor);
    // With no caption the message speaks of the typed text in general rather than of a named
    // field.
    const QString where = caption.isEmpty() ? QStringLiteral("Yazılan metindeki")
                                            : QStringLiteral("\"%1\" alanına yazılan").arg(caption);
    return QStringLiteral("%1 \"%2\" karakteri Türkçe kod sayfasında yok, bu yüzden saklanamaz.\n"
                          "Bu karakteri silin ya da Türkçe klavyedeki bir karakterle değiştirin.")
        .arg(where, character);
}

void checkStorable(QStringView text, const QWidget* editor) {
    if (const QString why = refusal(text, editor); !why.isEmpty())
        throw msg::Refusal(why);
}

} // namespace codepage
