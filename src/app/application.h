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

  private:
    // Shown over the active modal window, or else the active window.
    static void showError(const QString& text);
};
