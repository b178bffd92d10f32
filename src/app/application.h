#pragma once
#include <QApplication>

// The application object: Turkish translation and locale, the single error display for
// everything an event handler or slot lets escape, and a clean end on SIGTERM, SIGINT and SIGHUP.
class Application : public QApplication {
    Q_OBJECT
  public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
    // A signal (SIGTERM, SIGINT, SIGHUP) asked the program to end.
    bool quitRequested() const;

  private:
    static QWidget* errorParent();
    // Shown over the active modal window, or else the active window.
    static void showError(const QString& text);
};
