#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QString>

namespace bound {

// A picture read from a file, at no more than `maxSide` on its longer side and turned upright as
// the camera recorded; or, when there is none to take, why (Turkish, naming the file): it is not a
// picture, it cannot be read, or it is damaged. A JPEG cut short or with corrupt data decodes
// without failing, its missing part grey: such a file counts as damaged, not as a picture.
struct PictureFile {
    QImage image;
    QString refusal; // empty with an image
};
PictureFile readPictureFile(const QString& path, int maxSide);

// Whether JPEG bytes are whole: the start marker, intact segments up to the image data, and the
// end marker after it.
bool isWholeJpeg(QByteArrayView bytes);

} // namespace bound
