#pragma once

#include <QWidget>
#include <functional>

class QVBoxLayout;

// A page whose content is made when it is first shown (or first asked for): a window with many
// tabs opens without building the pages nobody looks at. The content keeps the place in the
// window's focus order that it would have had if it had been made with the window.
class LazyPage : public QWidget {
    Q_OBJECT
  public:
    // `make` builds the content as a child of the widget it is given.
    LazyPage(std::function<QWidget*(QWidget*)> make, QWidget* parent);

    // The content, made now if it was not yet.
    QWidget* content();
    // The content when it has been made, else null.
    QWidget* madeContent() const { return content_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    std::function<QWidget*(QWidget*)> make_;
    QVBoxLayout* layout_;
    QWidget* content_ = nullptr;
};
