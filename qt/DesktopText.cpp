#include "DesktopText.h"

#include "TextRatio.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

// The platform theme's name as the toolkit chooses it: the one asked for, else on a GTK-based
// desktop the GTK theme (the toolkit's choice there).
QByteArray platformTheme() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORMTHEME");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    for (const QByteArray& desktop : qgetenv("XDG_CURRENT_DESKTOP").split(':')) {
        for (const char* gtkBased : {"GNOME", "X-CINNAMON", "UNITY", "MATE", "XFCE", "LXDE"}) {
            if (desktop == gtkBased) {
                return QByteArrayLiteral("gtk3");
            }
        }
    }
    return {};
}

// A font's size in points; one given in pixels is taken at the toolkit's 96 logical DPI.
qreal pointSize(const QFont& font) {
    if (font.pointSizeF() > 0) {
        return font.pointSizeF();
    }
    return font.pixelSize() > 0 ? font.pixelSize() * 72.0 / 96 : 0;
}

} // namespace

QFont formFont() { return QFont(QStringLiteral("Liberation Sans"), 8); }

qreal desktopTextRatio() {
    QFont font = QGuiApplication::font();
    if (font == formFont()) {
        font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    }
    return textRatio(pointSize(font),
                     usualFontPointSize(platformTheme().toStdString(),
                                        qgetenv("XDG_CURRENT_DESKTOP").toStdString()));
}
