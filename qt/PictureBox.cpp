#include "PictureBox.h"

#include "Picture.h"
#include "PictureImage.h"

#include <QAccessibleWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QResource>

namespace {

// Screen readers meet a picture box as a picture, named after its puzzle.
QAccessibleInterface* accessibleForPictureBox(const QString& className, QObject* object) {
    if (className == QLatin1String("PictureBox") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    return nullptr;
}

// 2 on high-density screens, where the "@2x" picture is sharp; 1 elsewhere.
int pictureRatio(qreal devicePixelRatio) { return devicePixelRatio > 1 ? 2 : 1; }

// The resource that holds puzzle picture `number`, sharp for high-density screens at ratio 2.
QString resourceName(int number, int ratio) {
    return ratio > 1 ? QStringLiteral(":/pictures/%1@2x.jpg").arg(number)
                     : QStringLiteral(":/pictures/%1.jpg").arg(number);
}

// The picture to show at a ratio, at the logical size of the 1x picture. The toolkit's image
// plugins are not asked: the form's own decoder reads the embedded bytes.
QImage decode(int number, int ratio) {
    const QResource resource(resourceName(number, ratio));
    if (!resource.isValid()) {
        return ratio > 1 ? decode(number, 1) : QImage();
    }
    // Read in place from the program's image; JPEG files are stored uncompressed.
    const QByteArray bytes =
        resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                      qsizetype(resource.size()))
            : resource.uncompressedData();
    QImage image = toQImage(decodeJpeg(bytes));
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

PictureBox::PictureBox(int picture, QWidget* parent) : QFrame(parent), picture(picture) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    static const bool accessible = (QAccessible::installFactory(accessibleForPictureBox), true);
    Q_UNUSED(accessible);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (event->region().intersects(inner)) {
        // Decoded for each paint that shows the picture, and dropped again. The toolkit keeps
        // the painted window in its backing store, so this happens at the first paint and
        // seldom after (a box decodes in about a tenth of a millisecond), while keeping the
        // eight decoded pictures would hold a third of a megabyte for the whole run.
        painter.setClipRect(inner);
        painter.drawImage(inner.topLeft(), decode(picture, pictureRatio(devicePixelRatioF())));
    }
    if (hasFocus()) {
        // The focus shows on the frame, so the picture stays whole.
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), lineWidth()));
        painter.setBrush(Qt::NoBrush);
        const int half = lineWidth() / 2;
        painter.drawRect(rect().adjusted(half, half, -half, -half));
    }
}

// The focus shows on the frame only, so the picture need not be painted again.
void PictureBox::updateFrame() { update(QRegion(rect()).subtracted(contentsRect())); }

void PictureBox::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    updateFrame();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    updateFrame();
}
