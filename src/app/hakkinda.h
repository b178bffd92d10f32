#pragma once
#include <QDialog>

// The About window: program name, version and the maker's contact; "&Kapat" and Escape close it.
class TFRMHAKKINDA : public QDialog {
    Q_OBJECT
  public:
    explicit TFRMHAKKINDA(QWidget* parent = nullptr);
};
