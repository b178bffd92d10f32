#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace mail {

// A printed document sent by e-mail as a PDF: the message window first, then the PDF written with
// `writePdf` and sent through the SMTP server of the settings. Whatever happens to the message, the
// PDF stays where it was written, and a failure names that place. True when the server took it.
bool sendDocument(QWidget* parent, const QString& title, const QString& mailTo,
                  const std::function<bool(const QString& path)>& writePdf);

// The folder the mailed documents are written to; a test may point it elsewhere.
QString documentFolder();
void setDocumentFolder(const QString& folder);

} // namespace mail
