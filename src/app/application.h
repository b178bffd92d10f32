#pragma once
#include <QApplication>

// The application object: Turkish translation and locale, and the single error display for
// everything an event handler or slot lets escape.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // The window a failure is reported over: the active window, if any.
    static void showError(const QString& text);
};
