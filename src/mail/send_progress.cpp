/*
 * Runs SmtpSender::send on a worker thread that writes its result into the local result. A local
 * event loop keeps the window responsive until the thread finishes. The progress dialog's cancel
 * button only sets the sender's cancel flag.
 */
#include "mail/send_progress.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <memory>

namespace mail {

SendResult sendWithProgress(QWidget* parent, const SmtpSettings& settings, const MailMessage& message) {
    initialiseMail();
    SmtpSender sender(settings);
    SendResult result;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = sender.send(message); }));
    // A range of 0 to 0 gives a busy indicator, and the window appears only after 300 ms.
    QProgressDialog progress(QStringLiteral("E-posta gönderiliyor..."), QStringLiteral("İptal"), 0, 0,
                             parent);
    progress.setObjectName(QStringLiteral("EpostaIlerleme"));
    progress.setWindowTitle(QStringLiteral("E-Posta"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&sender] { sender.cancel(); });
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // wait makes sure the thread has fully ended before result is read and the thread object is
    // destroyed.
    worker->wait();
    progress.reset();
    return result;
}

} // namespace mail
