#include "QuizStyle.h"

#include "FocusRing.h"

#include <QDialog>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <cstdint>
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

Colour colourOf(QRgb rgb) {
    return {std::uint8_t(qRed(rgb)), std::uint8_t(qGreen(rgb)), std::uint8_t(qBlue(rgb))};
}

// A little over 3:1, so that rounding never takes the ring below it.
constexpr double enough = 3.05;

// The colours a ring may take, in the order they are preferred: the palette's highlight; its
// hue made lighter or darker, nearest first; then black and white.
std::vector<Colour> ringCandidates(const QColor& highlight) {
    std::vector<Colour> candidates{colourOf(highlight.rgb())};
    const QColor hsl = highlight.toHsl();
    for (int step = 3; step <= 255; step += 3) {
        for (int lightness : {hsl.lightness() - step, hsl.lightness() + step}) {
            if (lightness >= 0 && lightness <= 255) {
                candidates.push_back(
                    colourOf(QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).rgb()));
            }
        }
    }
    candidates.push_back({0, 0, 0});
    candidates.push_back({255, 255, 255});
    return candidates;
}

QColor qColour(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }

// The pixels of `image` from `from` to `to` pixels in from its edge, on every side; the
// corners, which styles round, are left out.
void edgePixels(const QImage& image, int from, int to, int corner, std::vector<Colour>& into) {
    const int w = image.width(), h = image.height();
    if (w <= 2 * (to + corner) || h <= 2 * (to + corner)) {
        return;
    }
    for (int d = from; d < to; ++d) {
        for (int x = corner; x < w - corner; ++x) {
            into.push_back(colourOf(image.pixel(x, d)));
            into.push_back(colourOf(image.pixel(x, h - 1 - d)));
        }
        for (int y = corner; y < h - corner; ++y) {
            into.push_back(colourOf(image.pixel(d, y)));
            into.push_back(colourOf(image.pixel(w - 1 - d, y)));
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

// The density of the device a painter paints on.
qreal densityOf(const QPainter* painter) {
    return painter->device() ? painter->device()->devicePixelRatioF() : 1;
}

// What tells one palette's colours from another's.
qint64 paletteKey(const QStyleOption* option) { return option->palette.cacheKey(); }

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
    const Colour windowColour = colourOf(window.rgb());
    double own = 1;
    for (int depth : {0, line}) {
        std::vector<Colour> edge;
        edgePixels(image, depth, depth + line, corner, edge);
        const double weakest = edge.empty() ? 1 : Surroundings(edge).weakest(windowColour);
        own = std::max(own, weakest);
    }
    if (own < 3 && image.width() > 2 * corner) {
        chosen.colour =
            qColour(ringColour(ringCandidates(QColor(image.pixel(image.width() / 2, 0))),
                               Surroundings({windowColour}), enough));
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

QuizStyle::Ring QuizStyle::ringColours(const QImage& unfocused, const QImage& focused,
                                       const QColor& window, const QColor& highlight, int width) {
    const qreal density = unfocused.devicePixelRatio();
    const int deep = int(std::lround(width * density));
    const int line = std::max(1, int(std::lround(density)));
    const int corner = int(std::ceil(4 * density));
    // The ring stands out from the window and from what it covers, and from what lies just
    // inside it with the focus; a line, where one is needed, from what it covers and touches.
    std::vector<Colour> covered{colourOf(window.rgb())}, inside, underLine;
    edgePixels(unfocused, 0, deep, corner, covered);
    edgePixels(focused, deep, deep + line, corner, inside);
    edgePixels(focused, deep, deep + 2 * line, corner, underLine);
    const RingAndLine chosen =
        ringAndLine(ringCandidates(highlight), covered, inside, underLine, enough);
    return {qColour(chosen.ring), chosen.line ? qColour(*chosen.line) : QColor()};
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
// focus and without, once for each look.
void QuizStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (element == CE_PushButton && button && ringed(option, widget)) {
        QStyleOptionButton plain = *button;
        plain.state &= ~State_HasFocus;
        const Look look{.element = int(element),
                        .size = option->rect.size(),
                        .density = densityOf(painter),
                        .palette = paletteKey(option),
                        .style = baseStyle(),
                        .state = plain.state,
                        .text = button->text,
                        .features = int(button->features),
                        .lineWidth = 0};
        ringFor(look, option, &plain, painter, [&](const QStyleOption* o, QPainter* into) {
            QProxyStyle::drawControl(element, o, into, widget);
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
        QStyleOptionFrame plain = *frame;
        plain.state &= ~State_HasFocus;
        // Primitive elements are numbered apart from control elements.
        const Look look{.element = 0x10000 + int(element),
                        .size = option->rect.size(),
                        .density = densityOf(painter),
                        .palette = paletteKey(option),
                        .style = baseStyle(),
                        .state = plain.state,
                        .text = QString(),
                        .features = int(frame->features),
                        .lineWidth = frame->lineWidth};
        // The ring stands out from the field as it looks without the focus, outline and all.
        ringFor(look, option, &plain, painter, [&](const QStyleOption* o, QPainter* into) {
            QProxyStyle::drawPrimitive(element, o, into, widget);
            outline(o, into);
        });
    }
}

void QuizStyle::ringFor(const Look& look, const QStyleOption* focused,
                        const QStyleOption* unfocused, QPainter* painter,
                        const std::function<void(const QStyleOption*, QPainter*)>& draw) const {
    auto known = std::find_if(rings.begin(), rings.end(),
                              [&](const Chosen& chosen) { return chosen.look == look; });
    // A style may animate a control's look for a moment after its state changes (a frame
    // fading to the focus colour): until that is over, the ring is chosen again at each paint,
    // against the look as it is then.
    if (known == rings.end() || !known->since.hasExpired(settleMs)) {
        const QColor window = focused->palette.color(QPalette::Window);
        const auto image = [&](const QStyleOption* option) {
            return drawn(focused->rect, painter->device(), window,
                         [&](QPainter* into) { draw(option, into); });
        };
        const Ring ring = ringColours(image(unfocused), image(focused), window,
                                      focused->palette.color(QPalette::Highlight));
        if (known != rings.end()) {
            known->ring = ring;
        } else {
            // A control has few looks (hovered, pressed, another size or scheme); a long run
            // of scheme changes starts the list afresh rather than keeping every one.
            if (rings.size() >= 32) {
                rings.clear();
            }
            rings.push_back({look, ring, {}});
            known = std::prev(rings.end());
            known->since.start();
        }
    }
    drawFocusRing(painter, focused->rect, known->ring);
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
