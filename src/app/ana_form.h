#pragma once
#include <QMainWindow>

class QToolBar;

// The home screen after sign-in and the application's main window: closing it ends the program.
class TFRMANAFORM : public QMainWindow {
    Q_OBJECT
public:
    explicit TFRMANAFORM(QWidget* parent = nullptr);
    ~TFRMANAFORM() override;

    // The reminder window, shown modally; sign-in calls it when the start-up setting asks for it.
    void openReminderWindow();

private:
    void readStartSettings();
    void buildToolBar();
    void programdanCikis();

    QToolBar* toolBar_ = nullptr;
};
