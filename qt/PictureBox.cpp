#include "PictureBox.h"

#include "Picture.h"
#include "PictureImage.h"
#include "QuizStyle.h"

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

// The resource that holds puzzle picture `number`, drawn at twice the size at ratio 2.
QString resourceName(int number, int ratio) {
    return ratio > 1 ? QStringLiteral(":/pictures/%1@2x.jpg").arg(number)
                     : QStringLiteral(":/pictures/%1.jpg").arg(number);
}

// Picture `number` as decoded, at 1 or twice the size. The toolkit's image plugins are not
// asked: the form's own decoder reads the embedded bytes.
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
    return toQImage(decodeJpeg(bytes));
}

// The picture to show at `scale` device pixels to one pixel of the form at 96 DPI, for a screen
// of `devicePixelRatio` device pixels to a logical one: the 1x picture as it is at scale 1, the
// 2x one as it is at scale 2, and at any other scale the 2x picture shrunk to the size there,
// each pixel the average of the area it covers, as Windows shrinks it at 120 and 144 DPI.
QImage pictureAt(int number, qreal scale, qreal devicePixelRatio) {
    const bool unscaled = qFuzzyCompare(scale, 1.0);
    QImage image = decode(number, unscaled ? 1 : 2);
    if (!unscaled && !image.isNull() && !qFuzzyCompare(scale, 2.0)) {
        const QSize size = (QSizeF(image.size()) * (scale / 2)).toSize();
        // The toolkit averages areas in 32-bit colour; grey would be filtered otherwise.
        image = image.convertToFormat(QImage::Format_RGB32)
                    .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // Its device pixels are the screen's: `scale` of them to a pixel of the form.
    image.setDevicePixelRatio(devicePixelRatio);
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
    // Decoded for each paint, and dropped again (the focus's colours are chosen against the
    // picture's edge). The toolkit keeps the painted window in its backing store, so this
    // happens at the first paint and when the focus comes or goes (a box decodes in about a
    // tenth of a millisecond), while keeping the eight decoded pictures would hold a third of
    // a megabyte for the whole run.
    const qreal ratio = devicePixelRatioF();
    const QImage image = pictureAt(picture, ratio * formScale, ratio);
    if (event->region().intersects(inner)) {
        painter.setClipRect(inner);
        painter.drawImage(inner.topLeft(), image);
    }
    if (hasFocus()) {
        // The focus shows on the frame, so the picture stays whole. The frame then stands out
        // from the window around it, from the picture's edge inside it, and from the frame's
        // own shades it covers.
        // Chosen once for each size, density, scale and palette the box is shown at.
        const RingLook look{size(), ratio, formScale, palette().cacheKey()};
        if (!ring || ring->first != look) {
            const QImage plain = unfocusedLook(image);
            ring.emplace(look,
                         QuizStyle::ringColours(plain, plain, palette().color(QPalette::Window),
                                                palette().color(QPalette::Highlight), lineWidth()));
        }
        painter.setClipping(false);
        QuizStyle::drawFocusRing(&painter, rect(), ring->second, lineWidth());
    }
}

// The box as it looks without the focus, at the screen's density: its frame, the picture inside.
QImage PictureBox::unfocusedLook(const QImage& image) {
    const qreal density = devicePixelRatioF();
    QImage look((QSizeF(size()) * density).toSize(), QImage::Format_RGB32);
    look.setDevicePixelRatio(density);
    look.fill(palette().color(QPalette::Window));
    QPainter painter(&look);
    drawFrame(&painter);
    painter.setClipRect(contentsRect());
    painter.drawImage(contentsRect().topLeft(), image);
    return look;
}

void PictureBox::setFormScale(qreal scale) {
    formScale = scale;
    update();
}

// The focus shows on the frame, and at most on a line of the picture's edge just inside it:
// the rest of the picture need not be painted again.
void PictureBox::updateFrame() {
    update(QRegion(rect()).subtracted(contentsRect().adjusted(1, 1, -1, -1)));
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    updateFrame();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    updateFrame();
}
