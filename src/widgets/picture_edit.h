#pragma once

#include <QFrame>
#include <QImage>
#include <QPixmap>

class QAction;
class QMenu;

namespace data {
class Dataset;
} // namespace data

namespace bound {

class FieldLink;

// A picture on a binary blob column that holds JPEG. Shown proportionally stretched to the box, or
// the empty text when there is none. The right-click menu cuts, copies, pastes, deletes, loads from
// a file and saves to a file; Delete empties it. Whatever comes in (any format Qt reads, or the
// clipboard) is stored as JPEG, scaled down first when larger than kMaxSide on its longer side.
class PictureEdit : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kMaxSide = 1600;
    static constexpr int kJpegQuality = 90;

    PictureEdit(data::Dataset& dataset, const QString& field, const QString& emptyText = QString(),
                QWidget* parent = nullptr);
    FieldLink* link() const { return link_; }

    QImage image() const { return image_; } // as shown; null when empty
    QString emptyText() const { return emptyText_; }
    void setEmptyText(const QString& text);
    QMenu* menu() const { return menu_; }

    // The JPEG that would be stored for `image`: scaled down to kMaxSide, transparency on white.
    static QByteArray toJpeg(const QImage& image);

    void cut();
    void copy();
    void paste();
    void clearPicture();
    // Asks for a file; one that is not a picture, or a damaged one, is refused with a message and the
    // picture stays as it was.
    void loadFromFile();
    void saveToFile(); // asks for a file name; writes the stored JPEG as it is

  signals:
    void doubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void showValue(const QVariant& value);
    void store(const QImage& image);
    void updateActions();

    FieldLink* link_;
    QString emptyText_;
    QImage image_;
    QPixmap scaled_; // image_ as last painted, kept while the size stays
    QMenu* menu_;
    QAction* cut_;
    QAction* copy_;
    QAction* paste_;
    QAction* delete_;
    QAction* load_;
    QAction* save_;
};

} // namespace bound
