#include "QuizStyle.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A warning sign: a yellow triangle with a dark rim and a dark exclamation mark, drawn at
// `size` logical pixels for a screen of `ratio` device pixels to one.
QPixmap warningSign(int size, int ratio) {
    QPixmap pixmap(size * ratio, size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    const QColor rim(0x4d, 0x3b, 0x00);

    QPainterPath triangle;
    triangle.moveTo(s / 2, s * 0.06);
    triangle.lineTo(s * 0.96, s * 0.90);
    triangle.lineTo(s * 0.04, s * 0.90);
    triangle.closeSubpath();
    painter.setPen(QPen(rim, s / 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(0xff, 0xcc, 0x1a));
    painter.drawPath(triangle);

    painter.setPen(Qt::NoPen);
    painter.setBrush(rim);
    const qreal bar = s * 0.11;
    painter.drawRoundedRect(QRectF(s / 2 - bar / 2, s * 0.33, bar, s * 0.32), bar / 2, bar / 2);
    painter.drawEllipse(QPointF(s / 2, s * 0.76), bar * 0.62, bar * 0.62);
    return pixmap;
}

} // namespace

int QuizStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) {
        return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

QIcon QuizStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                              const QWidget* widget) const {
    if (icon != SP_MessageBoxWarning) {
        return QProxyStyle::standardIcon(icon, option, widget);
    }
    const int size = pixelMetric(PM_MessageBoxIconSize, option, widget);
    QIcon sign;
    for (int ratio : {1, 2}) {
        sign.addPixmap(warningSign(size, ratio));
    }
    return sign;
}
