#pragma once

#include <QString>

class QWidget;

// Texts are stored in the Turkish code page; a character outside it is refused where it is typed,
// before any row or statement holds it.
namespace codepage {

// Why `text` cannot be stored, naming the character and the editor's caption; empty when it can.
QString refusal(QStringView text, const QWidget* editor);

// Throws msg::Refusal with the refusal, when there is one.
void checkStorable(QStringView text, const QWidget* editor);

} // namespace codepage
