/*
 * A confirmation dialog that shows each notice as a table row whose first-column check box decides
 * whether chosen() returns it. The constructor fills a model from the notices and from the
 * last-notice map, which is keyed by record id. Rows are appended in the same order as notices_,
 * so model row n is notices_[n]; chosen() depends on that pairing. lastNoticeText turns one log
 * entry into the text of the last column.
 */
#include "reminders/notice_list.h"

#include "widgets/buttons.h"
#include "widgets/formats.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace reminders {

namespace {

// True only when the latest log entry for the record was for the same due date and did not fail. A
// reminder whose due date has moved, or whose last send failed, counts as not yet notified.
bool notifiedForThisDate(const DueItem& item, const QHash<int, LastNotice>& last) {
    const auto found = last.constFind(item.recordId);
    return found != last.constEnd() && found->due == item.due && found->result != NoticeLog::kFailed;
}

// Every cell is read-only. Only the owner cell's check state is made user-changeable.
QStandardItem* cell(const QString& text) {
    auto* item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

} // namespace

QString lastNoticeText(const LastNotice& last) {
    // A LastNotice with an invalid moment, such as the default that QHash::value gives for an
    // unknown id, leaves the cell empty.
    if (!last.moment.isValid())
        return {};
    // Any way other than the mail word is shown as a letter.
    const QString way = last.way == NoticeLog::kMail ? QStringLiteral("E-posta") : QStringLiteral("Mektup");
    QString text = QStringLiteral("%1 %2").arg(formats::date(last.day), way);
    if (last.result == NoticeLog::kFailed)
        text += QStringLiteral(" (gönderilemedi)");
    return text;
}

NoticeList::NoticeList(const QList<Notice>& notices, const QHash<int, LastNotice>& last, bool mailPossible,
                       QWidget* parent)
    : QDialog(parent), notices_(notices) {
    setObjectName(QStringLiteral("TFrm_Bildirim_Listesi"));
    setWindowTitle(QStringLiteral("Sahiplere Bildir"));
    auto* page = new QVBoxLayout(this);
    page->addWidget(
        new QLabel(QStringLiteral("Gönderilecek bildirimler (göndermek istemediklerinizin işaretini "
                                  "kaldırınız):"),
                   this));
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Hasta Sahibi"), QStringLiteral("Yol"),
                                       QStringLiteral("Adres"), QStringLiteral("Hatırlatmalar"),
                                       QStringLiteral("Son bildirim")});
    for (const Notice& n : notices_) {
        QStringList items, lastTexts;
        // Starts true, so a notice with no items would count as fully notified and start unticked.
        bool allNotified = true;
        for (const DueItem& item : n.items) {
            items << itemText(item);
            allNotified = allNotified && notifiedForThisDate(item, last);
            if (const QString t = lastNoticeText(last.value(item.recordId)); !t.isEmpty())
                lastTexts << t;
        }
        QStandardItem* owner = cell(n.owner.isEmpty() ? QStringLiteral("(adı yok)") : n.owner);
        owner->setCheckable(true);
        // Letters are always possible; an e-mail notice is possible only while mailPossible is
        // set.
        const bool possible = !n.byMail() || mailPossible;
        // Ticked when sending is possible and at least one item is not yet notified for its date.
        // With two items, one already notified for its current due date and one not, the row
        // starts ticked.
        owner->setCheckState(possible && !allNotified ? Qt::Checked : Qt::Unchecked);
        // Removing the user-checkable flag keeps an impossible e-mail row at the Unchecked state
        // set just above.
        if (!possible)
            owner->setFlags(owner->flags() & ~Qt::ItemIsUserCheckable);
        model_->appendRow({owner, cell(n.byMail() ? QStringLiteral("E-posta") : QStringLiteral("Mektup")),
                           cell(n.byMail() ? n.email : n.address.simplified()),
                           cell(items.join(QStringLiteral("; "))),
                           cell(lastTexts.join(QStringLiteral("; ")))});
    }
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("lstBildirimler"));
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->resizeColumnsToContents();
    page->addWidget(table_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* send = makeButton(QStringLiteral("Gönder"), QStringLiteral("btnGonder"), this);
    QPushButton* cancel = makeButton(QStringLiteral("Vazgeç"), QStringLiteral("btnVazgec"), this);
    buttons->addWidget(send);
    buttons->addWidget(cancel);
    page->addLayout(buttons);
    connect(send, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 420);
}

QList<Notice> NoticeList::chosen() const {
    QList<Notice> out;
    // Row n maps to notices_[n] because rows were appended in that order and nothing here reorders
    // the model.
    for (int row = 0; row < model_->rowCount(); ++row)
        if (model_->item(row, 0)->checkState() == Qt::Checked)
            out << notices_[row];
    return out;
}

} // namespace reminders
