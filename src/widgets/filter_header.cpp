/*
 * Turns a horizontal header into one whose captions fill the top kCaptionHeight pixels, with a
 * strip below them, made by a bottom viewport margin, for filter line edits. setEditors creates
 * one edit per given section. adjustEditors lays the edits over their sections, and it runs on
 * section resize or move and on every geometry recompute. Edits' typing, Enter and focus changes
 * are forwarded as the header's own signals.
 */
#include "widgets/filter_header.h"

#include "widgets/enter_as_tab.h"

#include <QEvent>
#include <QLineEdit>

FilterHeader::FilterHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // Clicks on captions are not taken, so the header neither sorts nor selects.
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionResized, this, &FilterHeader::adjustEditors);
    connect(this, &QHeaderView::sectionMoved, this, &FilterHeader::adjustEditors);
}

int FilterHeader::filterRowHeight() const {
    // The row is the font height plus 8 pixels. It is 0 while the row is off, which removes the
    // margin and hides every edit.
    return filterRow_ ? fontMetrics().height() + 8 : 0;
}

void FilterHeader::setFilterRowVisible(bool on) {
    filterRow_ = on;
    // updateGeometry tells the owning layout that sizeHint changed. updateGeometries then
    // reapplies the margin and places the edits.
    updateGeometry();
    updateGeometries();
}

QSize FilterHeader::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    // The height is always the caption height plus the filter row, whatever the base hint says.
    size.setHeight(kCaptionHeight + filterRowHeight());
    return size;
}

void FilterHeader::setEditors(const QMap<int, QString>& sections) {
    // Old edits are deleted first, so pointers taken earlier from editor() no longer point to live
    // edits.
    qDeleteAll(editors_);
    editors_.clear();
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("filter_") + it.value());
        edit->setFrame(false);
        edit->setProperty(EnterAsTab::kOwnEnter, true);
        edit->installEventFilter(this);
        const int section = it.key();
        // textEdited fires only for user input, not for clear(). clearEditors() therefore emits
        // editorUseChanged itself.
        connect(edit, &QLineEdit::textEdited, this, [this, section](const QString& text) {
            emit textEdited(section, text);
            emit editorUseChanged();
        });
        connect(edit, &QLineEdit::returnPressed, this, [this, section] { emit returnPressed(section); });
        editors_.insert(section, edit);
    }
    adjustEditors();
}

void FilterHeader::clearEditors() {
    for (QLineEdit* edit : std::as_const(editors_))
        edit->clear();
    emit editorUseChanged();
}

bool FilterHeader::anyEditorInUse() const {
    for (QLineEdit* edit : editors_) {
        if (edit->hasFocus() || !edit->text().isEmpty())
            return true;
    }
    return false;
}

void FilterHeader::updateGeometries() {
    // The margin is set before the base recompute so that the viewport already leaves room for the
    // filter row.
    setViewportMargins(0, 0, 0, filterRowHeight());
    QHeaderView::updateGeometries();
    adjustEditors();
}

void FilterHeader::adjustEditors() {
    const int top = kCaptionHeight;
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it) {
        QLineEdit* edit = it.value();
        const int section = it.key();
        // An edit is hidden while the row is off, when its section is past the model's column
        // count, or when its section is hidden.
        if (!filterRow_ || section >= count() || isSectionHidden(section)) {
            edit->hide();
            continue;
        }
        // sectionViewportPosition follows horizontal scrolling. The minus one leaves a pixel gap,
        // so a section at x 100 that is 80 wide gets an edit 79 wide at x 100.
        edit->setGeometry(sectionViewportPosition(section), top, sectionSize(section) - 1,
                          filterRowHeight() - 1);
        edit->show();
    }
}

// Watches each edit's focus changes. The event is passed on and never consumed.
bool FilterHeader::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        emit editorUseChanged();
    return QHeaderView::eventFilter(watched, event);
}
