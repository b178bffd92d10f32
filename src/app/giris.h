#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: picks a company, checks user name and password, opens the company's
// database and creates the main window.
class TFrm_Giris : public QDialog {
    Q_OBJECT
  public:
    explicit TFrm_Giris(QWidget* parent = nullptr);
    ~TFrm_Giris() override;

    // Prepares and shows the window modally, centred on the desktop. When the registry cannot be
    // opened its error is shown and the window never appears (Rejected).
    int run();
    // What happens as the window is shown, up to the focus (which follows in showEvent). Returns
    // false, with the error shown, when the registry cannot be opened.
    bool prepareShow();

    void signIn();

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildLoginBox();
    QWidget* buildContactPanel();
    void fillCompanyList();
    void applyRememberedLogin();
    void writeRememberedLogin();
    bool handleKey(QObject* watched, int key);
    static void openLink(const QString& link);
    void updateCapsNotice(); // "Caps Lock açık" while it is on

    QComboBox* company_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* remember_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* capsNotice_ = nullptr;
};
