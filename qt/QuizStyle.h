#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QProxyStyle>

#include <functional>
#include <utility>
#include <vector>

// The desktop's own style, with the message box drawn from the program's own means (its
// warning sign is painted here, and its OK button carries no icon), and the keyboard focus
// always plain to see: a focused button or answer field of the window is ringed 2 px wide in a
// colour that stands out at least 3:1 (the WCAG contrast ratio) from the window around it, from
// what the ring covers and from what lies inside it, in whatever colours the desktop gives
// (light, dark, high contrast).
//
// The style's stock icons are image files whose format the toolkit finds out by asking every
// image plugin it has; that loads the SVG library and the plugins into the program (about a
// megabyte) for two small pictures.
class QuizStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

    // A focus ring's colour, and where it needs one, the colour of a 1 px line just inside it.
    struct Ring {
        QColor ring, line;
    };
    // The colours of a focus ring `width` logical pixels wide along the edge of a control, from
    // the control drawn without the focus and with it (images at the screen's density): one
    // colour that stands out from what the ring covers, from what lies just inside it and from
    // the window around it; where none does, the ring's against the window and what it covers,
    // and a line's just inside it against the ring and what the line covers and touches.
    static Ring ringColours(const QImage& unfocused, const QImage& focused, const QColor& window,
                            const QColor& highlight, int width = 2);
    // Paints a focus ring `width` pixels wide just inside `rect`, and its line inside that.
    static void drawFocusRing(QPainter* painter, const QRect& rect, const Ring& colours,
                              int width = 2);

private:
    // What the ring's colours depend on: the control's kind and look (its state but the focus,
    // a button's caption and features, a frame's width), its size, the screen's density, the
    // palette and the style drawing it.
    struct Look {
        int element;
        QSize size;
        qreal density;
        qint64 palette;
        const QStyle* style;
        State state;
        QString text;
        int features, lineWidth;
        bool operator==(const Look&) const = default;
    };
    // The ring of a focused control that `draw` paints with an option's look, chosen against
    // the control drawn with it and without the focus; the choice is kept for that look.
    void ringFor(const Look& look, const QStyleOption* focused, const QStyleOption* unfocused,
                 QPainter* painter,
                 const std::function<void(const QStyleOption*, QPainter*)>& draw) const;

    // The rings chosen so far, for each look met: a palette, a size, a density or a scheme
    // that changes makes another look, so nothing is chosen again on a paint or a key once the
    // look has settled, `settleMs` after it first appeared (longer than the styles' animations
    // of a change of state last).
    struct Chosen {
        Look look;
        Ring ring;
        QElapsedTimer since;
    };
    static constexpr int settleMs = 400;
    mutable std::vector<Chosen> rings;
};
