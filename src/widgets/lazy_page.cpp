#include "widgets/lazy_page.h"

#include <QVBoxLayout>
#include <algorithm>

namespace {

// Widgets made late join the end of their window's focus chain: move the content's focusable
// widgets, in their own order, to just after what precedes the page.
void takePlaceInFocusOrder(QWidget* page, QWidget* content) {
    QWidget* before = page->previousInFocusChain();
    while (before != page && before->focusPolicy() == Qt::NoFocus)
        before = before->previousInFocusChain();
    if (before == page)
        return;              // nothing in the window takes focus before it
    QList<QWidget*> inOrder; // the content's parts may have been made in any order, so walk the window
    QWidget* window = page->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus && content->isAncestorOf(w) &&
            std::none_of(inOrder.cbegin(), inOrder.cend(), [w](QWidget* o) { return o->isAncestorOf(w); }))
            inOrder << w; // a compound widget's parts move with it
    for (QWidget* w : inOrder) {
        QWidget::setTabOrder(before, w);
        before = w;
    }
}

} // namespace

LazyPage::LazyPage(std::function<QWidget*(QWidget*)> make, QWidget* parent)
    : QWidget(parent), make_(std::move(make)), layout_(new QVBoxLayout(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
}

QWidget* LazyPage::content() {
    if (!content_) {
        content_ = make_(this);
        layout_->addWidget(content_);
        if (isVisible()) // a layout would show it only after the events pending now
            content_->show();
        takePlaceInFocusOrder(this, content_);
    }
    return content_;
}

void LazyPage::showEvent(QShowEvent* event) {
    content();
    QWidget::showEvent(event);
}
