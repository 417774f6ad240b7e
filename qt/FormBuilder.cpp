#include "FormBuilder.h"

#include "DesktopText.h"
#include "EntryField.h"
#include "FormFit.h"
#include "PictureBox.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <cmath>
#include <limits>

namespace {

QString text(const char16_t* s) { return s ? QString::fromUtf16(s) : QString(); }

QWidget* createControl(const ControlRow& row, QWidget& window) {
    switch (row.kind) {
    case ControlKind::PictureBox:
        return new PictureBox(row.picture, &window);
    case ControlKind::EntryField: {
        auto* field = new EntryField(&window);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(std::numeric_limits<int>::max());
        return field;
    }
    case ControlKind::Label: {
        auto* label = new QLabel(text(row.caption), &window);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ControlKind::Button:
        return new QPushButton(text(row.caption), &window);
    }
    return nullptr;
}

// A length of the form in twips as logical pixels at `scale`; edges are rounded, not sizes, so
// that controls which touch or line up at 96 DPI still do.
int scaled(int twips, qreal scale) { return int(std::lround(twips * scale / twipsPerPixel)); }

PixelRect pixelRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect scaledRect(int left, int top, int width, int height, qreal scale) {
    const int x = scaled(left, scale), y = scaled(top, scale);
    return QRect(x, y, scaled(left + width, scale) - x, scaled(top + height, scale) - y);
}

// Keeps a form's window on its screen's work area. The form is laid out at the screen's scale
// wherever it fits; where the window, frame included, would run off the work area, at the
// largest scale at which it fits, and then moved into it. It is fitted again when the window is
// shown, when its frame becomes known (a window manager tells it only once the window is
// mapped), and when it changes screens or the work area changes; a window the player moves
// partly off the screen stays where it is put.
class ScreenFit : public QObject {
public:
    ScreenFit(QWidget& window, const FormDescription& form, QHash<QString, QWidget*> controls)
        : QObject(&window), window(window), form(form), controls(std::move(controls)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once the window manager has framed and placed the window, the frame is known.
        if (watched == watching && event->type() == QEvent::Expose) {
            fit(false);
        }
        if (watched == &window) {
            switch (event->type()) {
            case QEvent::Show:
                watchScreen();
                fit(true);
                break;
            case QEvent::Move:
            case QEvent::Resize:
                fit(false);
                break;
            case QEvent::ApplicationFontChange:
                // The desktop's text size may have changed with it (qt6ct sets the font).
                textRatio = desktopTextRatio();
                fit(true);
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchScreen() {
        QWindow* handle = window.windowHandle();
        if (!handle || watching == handle) {
            return;
        }
        watching = handle;
        handle->installEventFilter(this);
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            followScreen(screen);
            fit(true);
        });
        followScreen(handle->screen());
    }

    void followScreen(QScreen* screen) {
        disconnect(workArea);
        if (screen) {
            workArea =
                connect(screen, &QScreen::availableGeometryChanged, this, [this] { fit(true); });
        }
    }

    // Whether the window system has framed the window: its frame is then known, and so is
    // where it was placed.
    bool framed() const {
        const QWindow* handle = window.windowHandle();
        return handle && (!handle->frameMargins().isNull() || handle->isExposed());
    }

    // What the window's frame adds to it: the window system's word once it has framed the
    // window; before that, a caption bar of the style's height.
    QMargins frame() const {
        if (framed()) {
            return window.windowHandle()->frameMargins();
        }
        return QMargins(0, window.style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    }

    // Lays the form out again where the screen or the frame asks for another scale, and moves
    // the window into the work area when its screen or its frame changed.
    void fit(bool screenChanged) {
        QScreen* screen = window.screen();
        if (!screen || !window.isVisible()) {
            return;
        }
        const QMargins margins = frame();
        if (!screenChanged && margins == lastFrame) {
            return;
        }
        lastFrame = margins;
        const qreal ratio = screen->devicePixelRatio();
        if (usableScale(ratio) != ratio) {
            // A screen of no density at all (the toolkit's scale factor set to 0, NaN or
            // infinity) has no geometry in logical pixels to fit to either: the form is laid
            // out as at scale 1, where the window system puts it.
            layOutAt(1);
            return;
        }
        // At a fractional ratio the frame's logical size is rounded: a logical pixel is kept
        // free all round, so that rounding never puts the frame's edge off the work area.
        const bool fractional = !qFuzzyCompare(ratio, std::round(ratio));
        const QRect area =
            screen->availableGeometry().adjusted(fractional, fractional, -fractional, -fractional);
        // The screen's scale times the text size the player set, where the window fits.
        const qreal scale = logicalFittingScale(
            ratio, {area.width(), area.height()},
            {margins.left() + margins.right(), margins.top() + margins.bottom()}, textRatio, form);
        layOutAt(scale);
        // A window is placed by the window manager when it is first mapped: until then there
        // is nowhere to move it from.
        const QRect outer = window.geometry() + margins;
        if (framed() && !area.contains(outer)) {
            const PixelRect moved = movedOnto(pixelRect(outer), pixelRect(area));
            window.move(window.pos() + QPoint(moved.left - outer.left(), moved.top - outer.top()));
        }
    }

    void layOutAt(qreal scale) {
        if (!qFuzzyCompare(scale, current)) {
            current = scale;
            layOutForm(window, form, controls, scale);
        }
    }

    QWidget& window;
    const FormDescription& form;
    QHash<QString, QWidget*> controls;
    QWindow* watching = nullptr;
    QMetaObject::Connection workArea;
    QMargins lastFrame{-1, -1, -1, -1};
    qreal current = 1;
    qreal textRatio = desktopTextRatio();
};

} // namespace

void layOutForm(QWidget& window, const FormDescription& form,
                const QHash<QString, QWidget*>& controls, qreal scale) {
    window.setFixedSize(scaledRect(0, 0, form.clientWidth, form.clientHeight, scale).size());
    // The form's own font, even where a desktop has given the application another one.
    QFont font = formFont();
    font.setPointSizeF(font.pointSizeF() * scale);
    window.setFont(font);
    for (const ControlRow& row : form.controls) {
        QWidget* control = controls.value(QString::fromLatin1(row.name));
        control->setGeometry(scaledRect(row.left, row.top, row.width, row.height, scale));
        if (row.kind == ControlKind::PictureBox) {
            static_cast<PictureBox*>(control)->setFormScale(scale);
        }
    }
}

QHash<QString, QWidget*> buildForm(QWidget& window, const FormDescription& form) {
    window.setWindowTitle(text(form.caption));
    // Nothing is laid out again on resizing, so the window keeps its size and has no maximise box.
    window.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint);
    window.setFixedSize(form.clientWidth / twipsPerPixel, form.clientHeight / twipsPerPixel);
    window.setFont(formFont());

    QHash<QString, QWidget*> controls;
    QWidget* previousStop = nullptr;
    for (const ControlRow& row : form.controls) {
        QWidget* control = createControl(row, window);
        control->setObjectName(QString::fromLatin1(row.name));
        control->setGeometry(row.left / twipsPerPixel, row.top / twipsPerPixel,
                             row.width / twipsPerPixel, row.height / twipsPerPixel);
        controls.insert(control->objectName(), control);
        if (row.accessibleName) {
            control->setAccessibleName(text(row.accessibleName));
        }
        if (row.accessibleDescription) {
            control->setAccessibleDescription(text(row.accessibleDescription));
        }
        if (row.kind == ControlKind::Label) {
            // Labels are drawn on the form itself, beneath every other control.
            control->lower();
        } else {
            if (previousStop) {
                QWidget::setTabOrder(previousStop, control);
            }
            previousStop = control;
        }
    }
    for (const ControlRow& row : form.controls) {
        if (row.labels) {
            auto* label = static_cast<QLabel*>(controls.value(QString::fromLatin1(row.name)));
            QWidget* labelled = controls.value(QString::fromLatin1(row.labels));
            label->setBuddy(labelled);
            // The toolkit names a labelled control by its label's caption; where the label has
            // a name of its own for screen readers, the control is named by that instead.
            if (row.accessibleName && labelled->accessibleName().isEmpty()) {
                labelled->setAccessibleName(label->accessibleName());
            }
        }
    }
    new ScreenFit(window, form, controls);
    return controls;
}
