#include "PictureBox.h"

#include <QAccessibleWidget>
#include <QFile>
#include <QGuiApplication>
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

// The picture to show at a ratio, at the logical size of the 1x picture.
QImage decode(const QString& picture, int ratio) {
    if (ratio > 1) {
        const QString sharp = QString(picture).insert(picture.lastIndexOf(u'.'), u"@2x");
        if (QFile::exists(sharp)) {
            QImage image(sharp);
            image.setDevicePixelRatio(2);
            return image;
        }
    }
    return QImage(picture);
}

} // namespace

PictureBox::PictureBox(const QString& picture, QWidget* parent) : QFrame(parent), picture(picture) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    decodingRatio = pictureRatio(qApp->devicePixelRatio());
    decoding = std::async(std::launch::async, decode, picture, decodingRatio);
    static const bool accessible = (QAccessible::installFactory(accessibleForPictureBox), true);
    Q_UNUSED(accessible);
}

const QImage& PictureBox::imageFor(qreal devicePixelRatio) {
    const int ratio = pictureRatio(devicePixelRatio);
    if (ratio != imageRatio) {
        // Normally the picture decoded in the background; a screen of another density needs
        // the other one.
        if (decoding.valid() && decodingRatio == ratio) {
            image = decoding.get();
        } else {
            image = decode(picture, ratio);
        }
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
