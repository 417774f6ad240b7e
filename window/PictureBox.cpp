#include "PictureBox.h"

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

} // namespace

PictureBox::PictureBox(const QString& picture, QWidget* parent) : QFrame(parent), picture(picture) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    static const bool accessible = (QAccessible::installFactory(accessibleForPictureBox), true);
    Q_UNUSED(accessible);
}

const QPixmap& PictureBox::pixmapFor(qreal devicePixelRatio) {
    // Decoded on first paint, and again only if the screen's pixel ratio changes.
    const qreal ratio = devicePixelRatio > 1 ? 2 : 1;
    if (ratio != pixmapRatio) {
        QString file = picture;
        if (ratio > 1) {
            const QString sharp = QString(picture).insert(picture.lastIndexOf(u'.'), u"@2x");
            if (QFile::exists(sharp)) {
                file = sharp;
            }
        }
        pixmap.load(file);
        // A picture of twice the size covers the same logical area as the 1x one.
        pixmap.setDevicePixelRatio(file == picture ? 1 : 2);
        pixmapRatio = ratio;
    }
    return pixmap;
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inner = contentsRect();
    painter.setClipRect(inner);
    painter.drawPixmap(inner.topLeft(), pixmapFor(devicePixelRatioF()));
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
