#include "QuizStyle.h"

#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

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

// A colour's relative luminance, as the WCAG define it.
qreal luminance(QRgb colour) {
    const auto linear = [](int c) {
        const qreal v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) +
           0.0722 * linear(qBlue(colour));
}

qreal ratio(qreal a, qreal b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The pixels of `image` from `from` to `to` pixels in from its edge, on every side; the
// corners, which styles round, are left out.
void edgePixels(const QImage& image, int from, int to, int corner, std::vector<QRgb>& into) {
    const int w = image.width(), h = image.height();
    if (w <= 2 * (to + corner) || h <= 2 * (to + corner)) {
        return;
    }
    for (int d = from; d < to; ++d) {
        for (int x = corner; x < w - corner; ++x) {
            into.push_back(image.pixel(x, d));
            into.push_back(image.pixel(x, h - 1 - d));
        }
        for (int y = corner; y < h - corner; ++y) {
            into.push_back(image.pixel(d, y));
            into.push_back(image.pixel(w - 1 - d, y));
        }
    }
}

// Whether a control drawn with `option` gets the focus ring: a focused control of a window, not
// of a dialog. A message box's one button holds the keyboard whenever the box does, and the box
// takes the keyboard a moment after it is drawn: a ring there would draw it again then.
bool ringed(const QStyleOption* option, const QWidget* widget) {
    return option->state.testFlag(QStyle::State_HasFocus) && widget &&
           !qobject_cast<const QDialog*>(widget->window());
}

// A control drawn by `draw` into an image the size of `rect` at the density of `device`, over
// the window's colour.
template <typename Draw>
QImage drawn(const QRect& rect, const QPaintDevice* device, const QColor& window, Draw draw) {
    const qreal density = device ? device->devicePixelRatioF() : 1;
    QImage image((QSizeF(rect.size()) * density).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(density);
    image.fill(window);
    QPainter painter(&image);
    painter.translate(-rect.topLeft());
    draw(&painter);
    painter.end();
    return image;
}

} // namespace

namespace {

// The luminances of a set of colours. A colour is least distinct from the one nearest it in
// luminance, just below or just above it.
struct Range {
    std::vector<qreal> levels;
    explicit Range(const std::vector<QRgb>& colours) {
        for (QRgb colour : colours) {
            levels.push_back(luminance(colour));
        }
        std::sort(levels.begin(), levels.end());
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    }
    qreal weakest(const QColor& colour) const {
        const qreal l = luminance(colour.rgb());
        const auto above = std::lower_bound(levels.begin(), levels.end(), l);
        qreal least = 21;
        if (above != levels.end()) {
            least = ratio(l, *above);
        }
        if (above != levels.begin()) {
            least = std::min(least, ratio(l, *std::prev(above)));
        }
        return least;
    }
};

// A little over 3:1, so that rounding never takes the ring below it.
constexpr qreal enough = 3.05;

// The answer field's outline without the focus, where the look's own does not stand out 3:1
// from the window (Fusion's is 2:1, Adwaita's dark look's 1.2:1) and a player could hardly tell
// where the field is: 1 px of the look's own edge colour made as much darker or lighter as
// brings it to 3:1 against the window. Invalid where the look's own outline (the outer line or
// the one in from it, whichever stands out more) does that already. Chosen once for each
// palette, look, state and size, from the field as the look draws it (some looks draw the
// field by whether it has the focus, whatever the option says: that counts too).
template <typename Draw>
QColor fieldOutline(const QStyleOption& plain, const QWidget* field, const QColor& window,
                    const QPaintDevice* device, const QStyle* look, Draw draw) {
    struct Chosen {
        qint64 palette = -1;
        QColor window;
        QStyle::State state;
        bool focused = false;
        const QStyle* look = nullptr;
        QSize size;
        qreal density = 0;
        QColor colour;
    };
    static Chosen chosen;
    const Chosen now{plain.palette.cacheKey(),
                     window,
                     plain.state,
                     field->hasFocus(),
                     look,
                     plain.rect.size(),
                     device ? device->devicePixelRatioF() : 1,
                     {}};
    if (chosen.palette == now.palette && chosen.window == now.window && chosen.state == now.state &&
        chosen.focused == now.focused && chosen.look == now.look && chosen.size == now.size &&
        chosen.density == now.density) {
        return chosen.colour;
    }
    chosen = now;
    const QImage image = drawn(plain.rect, device, window, draw);
    const int line = std::max(1, int(std::lround(now.density)));
    const int corner = int(std::ceil(4 * now.density));
    qreal own = 1;
    for (int depth : {0, line}) {
        std::vector<QRgb> edge;
        edgePixels(image, depth, depth + line, corner, edge);
        qreal weakest = edge.empty() ? 1 : 21;
        for (QRgb pixel : edge) {
            weakest = std::min(weakest, ratio(luminance(pixel), luminance(window.rgb())));
        }
        own = std::max(own, weakest);
    }
    if (own < 3 && image.width() > 2 * corner) {
        chosen.colour =
            QuizStyle::focusColour(QColor(image.pixel(image.width() / 2, 0)), {window.rgb()});
    }
    return chosen.colour;
}

// Whether a line edit drawn with `option` is the answer field of a window without the focus.
bool outlined(const QStyleOption* option, const QWidget* widget) {
    return !option->state.testFlag(QStyle::State_HasFocus) &&
           qobject_cast<const QLineEdit*>(widget) &&
           !qobject_cast<const QDialog*>(widget->window());
}

} // namespace

QColor QuizStyle::focusColour(const QColor& highlight, const std::vector<QRgb>& neighbours) {
    const Range range(neighbours);
    if (range.weakest(highlight) >= enough) {
        return highlight;
    }
    // The highlight's shades, nearest first, then black and white.
    const QColor hsl = highlight.toHsl();
    QColor best = highlight;
    qreal bestContrast = range.weakest(highlight);
    for (int step = 3; step <= 255; step += 3) {
        for (int lightness : {hsl.lightness() - step, hsl.lightness() + step}) {
            if (lightness < 0 || lightness > 255) {
                continue;
            }
            const QColor shade =
                QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
            const qreal c = range.weakest(shade);
            if (c >= enough) {
                return shade;
            }
            if (c > bestContrast) {
                best = shade;
                bestContrast = c;
            }
        }
    }
    for (const QColor& plain : {QColor(Qt::black), QColor(Qt::white)}) {
        if (range.weakest(plain) > bestContrast) {
            best = plain;
            bestContrast = range.weakest(plain);
        }
    }
    return best;
}

QuizStyle::Ring QuizStyle::ringColours(const QImage& unfocused, const QImage& focused,
                                       const QColor& window, const QColor& highlight, int width) {
    const qreal density = unfocused.devicePixelRatio();
    const int deep = int(std::lround(width * density));
    const int line = std::max(1, int(std::lround(density)));
    const int corner = int(std::ceil(4 * density));
    // The ring stands out from the window and from what it covers, and from what lies just
    // inside it with the focus.
    std::vector<QRgb> around{window.rgb()}, inside;
    edgePixels(unfocused, 0, deep, corner, around);
    edgePixels(focused, deep, deep + line, corner, inside);
    std::vector<QRgb> all = around;
    all.insert(all.end(), inside.begin(), inside.end());
    const QColor one = focusColour(highlight, all);
    if (Range(all).weakest(one) >= enough) {
        return {one, {}};
    }
    // Where no colour stands out from all of it (a dark window, a mid-grey frame, a white
    // picture), the ring is drawn against the window and what it covers, and a line of another
    // colour just inside it stands out from the ring, from what it covers and from what lies
    // inside it.
    const QColor ring = focusColour(highlight, around);
    std::vector<QRgb> lineNeighbours{ring.rgb()};
    edgePixels(focused, deep, deep + 2 * line, corner, lineNeighbours);
    return {ring, focusColour(highlight, lineNeighbours)};
}

void QuizStyle::drawFocusRing(QPainter* painter, const QRect& rect, const Ring& colours,
                              int width) {
    const auto fill = [painter](const QRect& band, int deep, const QColor& colour) {
        const QRegion ring = QRegion(band).subtracted(band.adjusted(deep, deep, -deep, -deep));
        for (const QRect& part : ring) {
            painter->fillRect(part, colour);
        }
    };
    fill(rect, width, colours.ring);
    if (colours.line.isValid()) {
        fill(rect.adjusted(width, width, -width, -width), 1, colours.line);
    }
}

// The desktop's style draws the button and the field as it does, focus and all; a ring goes
// over their outer edge, where every style draws a border, so that the face and the caption
// stay as they are. Its colour is chosen against the control as the style draws it, with the
// focus and without.
void QuizStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButton && button && ringed(option, widget)) {
        QStyleOptionButton plain = *button;
        plain.state &= ~State_HasFocus;
        ringFor(option, &plain, painter, [&](const QStyleOption* look, QPainter* into) {
            QProxyStyle::drawControl(element, look, into, widget);
        });
    }
}

void QuizStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    if (element != PE_PanelLineEdit || !frame) {
        return;
    }
    // Without the focus, the field's outline over the look's own where that is too faint.
    const auto outline = [&](const QStyleOption* look, QPainter* into) {
        if (!outlined(look, widget)) {
            return;
        }
        // Against the window as it is drawn around the field: a look may give the field a
        // palette of its own, with another window colour.
        const QWidget* window = widget->window();
        const QColor colour =
            fieldOutline(*look, widget, window->palette().color(window->backgroundRole()),
                         into->device(), baseStyle(), [&](QPainter* p) {
                             QProxyStyle::drawPrimitive(element, look, p, widget);
                         });
        if (colour.isValid()) {
            drawFocusRing(into, look->rect, {colour, {}}, 1);
        }
    };
    outline(option, painter);
    if (ringed(option, widget)) {
        // The ring stands out from the field as it looks without the focus, outline and all.
        QStyleOptionFrame plain = *frame;
        plain.state &= ~State_HasFocus;
        ringFor(option, &plain, painter, [&](const QStyleOption* look, QPainter* into) {
            QProxyStyle::drawPrimitive(element, look, into, widget);
            outline(look, into);
        });
    }
}

void QuizStyle::ringFor(const QStyleOption* focused, const QStyleOption* unfocused,
                        QPainter* painter,
                        const std::function<void(const QStyleOption*, QPainter*)>& draw) {
    const QColor window = focused->palette.color(QPalette::Window);
    const auto look = [&](const QStyleOption* option) {
        return drawn(focused->rect, painter->device(), window,
                     [&](QPainter* into) { draw(option, into); });
    };
    drawFocusRing(painter, focused->rect,
                  ringColours(look(unfocused), look(focused), window,
                              focused->palette.color(QPalette::Highlight)));
}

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
