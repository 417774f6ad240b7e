#include "PictureBox.h"

#include "Picture.h"
#include "PictureImage.h"

#include <QAccessibleWidget>
#include <QFile>
#include <QPainter>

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
    QFile file(resourceName(number, ratio));
    if (ratio > 1 && !file.exists()) {
        return decode(number, 1);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    QImage image = toQImage(decodeJpeg(
        {reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())}));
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

const QImage& PictureBox::imageFor(qreal devicePixelRatio) {
    const int ratio = pictureRatio(devicePixelRatio);
    if (ratio != imageRatio) {
        // Decoded at the first paint, and again only for a screen of another density. All
        // eight pictures take about a millisecond, less than a worker thread would cost.
        image = decode(picture, ratio);
        imageRatio = ratio;
    }
    return image;
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    painter.drawImage(inner.topLeft(), imageFor(devicePixelRatioF()));
    if (hasFocus()) {
        // The focus shows on the frame, so the picture stays whole.
        painter.setClipping(false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), lineWidth()));
        painter.setBrush(Qt::NoBrush);
        const int half = lineWidth() / 2;
        painter.drawRect(rect().adjusted(half, half, -half, -half));
    }
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}
