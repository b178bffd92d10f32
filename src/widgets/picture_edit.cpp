/*
 * Binds a framed picture editor to one dataset field through a FieldLink. Values arrive through
 * the link's show signal in showValue, which decodes the stored bytes into image_. Changes made
 * here go through store() or clearPicture(), which write the link and then show the written value.
 * The screen therefore shows what was stored, not what came in. The menu actions are enabled from
 * image_ and the clipboard by updateActions.
 */
#include "widgets/picture_edit.h"

#include "widgets/bound_editors.h"
#include "widgets/file_dialog.h"
#include "widgets/message_box.h"
#include "widgets/picture_file.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>

namespace bound {
namespace {

QString imageFilter() {
    QStringList patterns;
    // Lower-casing makes formats that differ only in case give one pattern, which removeDuplicates
    // then drops. The result joins captions and patterns with bars, the same form the save filter
    // in this file uses.
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    patterns.removeDuplicates();
    return QStringLiteral("Resimler|") + patterns.join(QLatin1Char(';')) +
           QStringLiteral("|Tüm Dosyalar|*.*");
}

} // namespace

PictureEdit::PictureEdit(data::Dataset& dataset, const QString& field, const QString& emptyText,
                         QWidget* parent)
    : QFrame(parent), link_(new FieldLink(dataset, field, this)), emptyText_(emptyText),
      menu_(new QMenu(this)) {
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(64, 64);
    const auto add = [this](const char* name, const QString& caption, void (PictureEdit::*slot)()) {
        QAction* action = menu_->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    cut_ = add("cut", QStringLiteral("Kes"), &PictureEdit::cut);
    copy_ = add("copy", QStringLiteral("Kopyala"), &PictureEdit::copy);
    paste_ = add("paste", QStringLiteral("Yapıştır"), &PictureEdit::paste);
    delete_ = add("delete", QStringLiteral("Sil"), &PictureEdit::clearPicture);
    menu_->addSeparator();
    load_ = add("load", QStringLiteral("Dosyadan Yükle..."), &PictureEdit::loadFromFile);
    save_ = add("save", QStringLiteral("Dosyaya Kaydet..."), &PictureEdit::saveToFile);
    // The paste action follows the clipboard for as long as the widget lives, not only when the
    // menu opens.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &PictureEdit::updateActions);
    connect(link_, &FieldLink::show, this, &PictureEdit::showValue);
    // read() comes after the show connection, so anything it emits is already shown.
    link_->read();
}

void PictureEdit::setEmptyText(const QString& text) {
    emptyText_ = text;
    update();
}

QByteArray PictureEdit::toJpeg(const QImage& image) {
    QImage picture = image;
    // Only pictures with a side over kMaxSide shrink: 3200×1200 becomes 1600×600, while 1000×800
    // keeps its size.
    if (picture.width() > kMaxSide || picture.height() > kMaxSide)
        picture = picture.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (picture.hasAlphaChannel()) {
        // JPEG has no transparency; transparent parts would otherwise turn black.
        QImage flat(picture.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, picture);
        painter.end();
        picture = flat;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    // An empty array means the writer failed; store() treats it as a refusal.
    if (!writer.write(picture))
        return {};
    return bytes;
}

void PictureEdit::showValue(const QVariant& value) {
    image_ = QImage();
    const QByteArray bytes = value.toByteArray();
    if (!bytes.isEmpty()) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer);
        // Applies the orientation recorded in the file, so camera pictures stand upright. Bytes
        // that do not decode leave image_ null, which paints as the empty text.
        reader.setAutoTransform(true);
        image_ = reader.read();
    }
    // Dropping the cached pixmap makes the next paint scale the new image.
    scaled_ = QPixmap();
    updateActions();
    update();
}

void PictureEdit::store(const QImage& image) {
    const QByteArray jpeg = toJpeg(image);
    if (jpeg.isEmpty()) {
        msg::warning(this, QStringLiteral("Resim JPEG olarak saklanamadı."));
        return;
    }
    link_->write(jpeg);
    // Showing the JPEG rather than the input makes the screen match the stored picture, which may
    // be shrunk and flattened.
    showValue(jpeg);
}

void PictureEdit::updateActions() {
    const bool has = !image_.isNull();
    cut_->setEnabled(has);
    copy_->setEnabled(has);
    delete_->setEnabled(has);
    save_->setEnabled(has);
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    paste_->setEnabled(clip && clip->hasImage());
}

void PictureEdit::cut() {
    if (image_.isNull())
        return;
    copy();
    clearPicture();
}

void PictureEdit::copy() {
    if (!image_.isNull())
        QApplication::clipboard()->setImage(image_);
}

void PictureEdit::paste() {
    const QImage pasted = QApplication::clipboard()->image();
    if (!pasted.isNull())
        store(pasted);
}

void PictureEdit::clearPicture() {
    // Nothing is written when the shown picture and the field are both already empty.
    if (image_.isNull() && link_->value().isNull())
        return;
    link_->write(QVariant());
    showValue(QVariant());
}

void PictureEdit::loadFromFile() {
    const QString path = filedlg::openFileName(this, QStringLiteral("Resim Yükle"), imageFilter());
    if (path.isEmpty())
        return;
    const PictureFile read = readPictureFile(path, kMaxSide);
    if (!read.refusal.isEmpty()) {
        msg::warning(this, read.refusal); // the picture shown stays
        return;
    }
    store(read.image);
}

void PictureEdit::saveToFile() {
    const QByteArray bytes = link_->value().toByteArray();
    if (bytes.isEmpty())
        return;
    const QString path =
        filedlg::saveFileName(this, QStringLiteral("Resmi Kaydet"),
                              QStringLiteral("JPEG Resmi (*.jpg)|*.jpg"), QStringLiteral("jpg"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed or short write leaves any existing
    // file untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        msg::warning(this, QStringLiteral("Dosya yazılamadı:\n%1").arg(QDir::toNativeSeparators(path)));
}

void PictureEdit::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect box = contentsRect();
    if (image_.isNull()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
        return;
    }
    // Fits the picture inside the contents box keeping its shape: a 1600×1200 picture in a 400×400
    // box is drawn 400×300, centred.
    const QSize size = image_.size().scaled(box.size(), Qt::KeepAspectRatio);
    // Rescales only when the fitted size changes, so repaints at the same size reuse the pixmap.
    if (scaled_.size() != size)
        scaled_ = QPixmap::fromImage(image_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QRect target(QPoint(0, 0), size);
    target.moveCenter(box.center());
    painter.drawPixmap(target, scaled_);
}

void PictureEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Refreshes the enabled states just before showing, from the current picture and clipboard.
    updateActions();
    menu_->exec(event->globalPos());
}

void PictureEdit::keyPressEvent(QKeyEvent* event) {
    // Only a bare Delete empties the picture; with modifiers the key goes on to QFrame.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        clearPicture();
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

void PictureEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    QFrame::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

} // namespace bound
