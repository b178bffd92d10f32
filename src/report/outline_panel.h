#pragma once
#include "report/report_document.h"
#include <QTreeWidget>

namespace report {

// The report's outline beside its pages: each heading with the page it starts on, a heading of a
// lower level under the one before it. Choosing a heading goes to its page.
class OutlinePanel : public QTreeWidget {
    Q_OBJECT
  public:
    explicit OutlinePanel(QWidget* parent = nullptr);
    void setHeadings(const QList<Heading>& headings);

  signals:
    void pageChosen(int page);
};

} // namespace report
