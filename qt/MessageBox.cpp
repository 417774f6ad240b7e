#include "MessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// How long an open box leaves the window system's keyboard focus with the window.
constexpr int focusDelayMs = 100;
// An answered box stays on screen until the window holds the keyboard again, or until no key
// has reached it for this long, and this long at most.
constexpr int handOverQuietMs = 60;
constexpr int handOverLongestMs = 600;
// An answered box followed by another stays until that one holds the keyboard, this long at most.
constexpr int takeOverMs = 5 * focusDelayMs;
// How long after a click on the blocked window the box must hold the keyboard again.
constexpr int frontCheckMs = 100;
// A box due to go is hidden at its window's next update request; if none comes, after this long.
constexpr int hideLatestMs = 1000;

} // namespace

// One message box and the timers that serve it. Each timer runs only in one state of its box and
// stops when the box leaves that state, so that nothing started for one message acts on another.
class VerdictBox : public QMessageBox {
public:
    enum class State { Hidden, Open, Answered };

    VerdictBox(MessageBox& boxes, QWidget& owner)
        : QMessageBox(QMessageBox::Warning, QStringLiteral("tamlo"), QString(), QMessageBox::Ok,
                      &owner),
          owner(owner) {
        for (QTimer* timer : {&takeFocus, &frontCheck, &handOver}) {
            timer->setSingleShot(true);
        }
        connect(&takeFocus, &QTimer::timeout, this, [this] { bringForward(); });
        connect(&frontCheck, &QTimer::timeout, this, [this] { showAgainIfBehind(); });
        connect(&handOver, &QTimer::timeout, this, [this, &boxes] {
            if (hideAtUpdate) {
                boxes.hideNow(*this);
            } else {
                goAtNextUpdate();
            }
        });
    }

    // Not through winId(): that marks the box as a native widget, and the toolkit then gives
    // every control of the owner window, the box's siblings, a native window of its own too;
    // keys would then reach the window of a clicked button instead of the answer field.
    void createNativeWindow() { create(); }

    State state = State::Hidden;
    // Due to go at the next update request of its window.
    bool hideAtUpdate = false;

    void opened() {
        state = State::Open;
        stopTimers();
        takeFocus.start(focusDelayMs);
    }
    void answered() {
        state = State::Answered;
        stopTimers();
    }
    void hidden() {
        state = State::Hidden;
        hideAtUpdate = false;
        stopTimers();
    }
    // Answered and left on screen until the next holder of the keyboard is active: at most
    // `longestMs`, and `quietMs` after the last key that reached it, if given.
    void waitForHandOver(int longestMs, int quietMs = 0) {
        handOverStarted.start();
        handOverLongestMs = longestMs;
        handOverQuietMs = quietMs;
        handOver.start(quietMs > 0 ? quietMs : longestMs);
    }
    // A key came through the answered box: it stays while they do.
    void keyPassed() {
        if (handOver.isActive() && !hideAtUpdate && handOverQuietMs > 0) {
            const qint64 left = handOverLongestMs - handOverStarted.elapsed();
            handOver.start(int(std::clamp<qint64>(left, 0, handOverQuietMs)));
        }
    }
    // Hidden when its window next asks to be painted: on Wayland that is when no frame callback
    // of the window is being handled, and hiding a window while one is can crash the toolkit.
    void goAtNextUpdate() {
        if (hideAtUpdate) {
            return;
        }
        hideAtUpdate = true;
        handOver.start(hideLatestMs);
        windowHandle()->requestUpdate();
    }

    // Raises the open box and asks for the keyboard focus for it.
    void bringForward() {
        if (isMinimized()) {
            setWindowState(windowState() & ~Qt::WindowMinimized);
        }
        raise();
        activateWindow();
        QApplication::setActiveWindow(this);
    }
    // The window was clicked or made active while the box is open: the box comes to the front
    // with the keyboard again.
    void keepInFront() {
        bringForward();
        frontMisses = 0;
        // A window system that raises a clicked window over its transient box and keeps the
        // keyboard there (some Wayland compositors, and their X servers) still puts a box that
        // is shown anew in front: so shown again it is, without counting as answered.
        frontCheck.start(frontCheckMs);
    }

protected:
    void showEvent(QShowEvent* event) override {
        // The message box sets its size for the text here.
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) {
            fitTitle();
            placeOverOwner();
        }
    }

private:
    void stopTimers() {
        for (QTimer* timer : {&takeFocus, &frontCheck, &handOver}) {
            timer->stop();
        }
    }
    void showAgainIfBehind() {
        if (QGuiApplication::focusWindow() == windowHandle()) {
            return;
        }
        // A window manager that honours the request may just be slow to carry it out (a loaded
        // machine): it is asked once more before the box is shown again, which a screen reader
        // announces as a new box.
        if (++frontMisses < 2) {
            bringForward();
            frontCheck.start(frontCheckMs);
            return;
        }
        hide();
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        show();
        setAttribute(Qt::WA_ShowWithoutActivating);
        bringForward();
    }
    // Wide enough for its title where the toolkit draws the frame itself (on a Wayland desktop
    // without server-side frames): there the title shares the bar with the window's icon and
    // three buttons, which take some 140 px.
    void fitTitle() {
        constexpr int titleBarParts = 150;
        QFont titleFont = font();
        titleFont.setBold(true);
        const int wanted = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + titleBarParts;
        if (width() < wanted) {
            setFixedWidth(wanted);
        }
    }
    // Centred over the window, frames included where the window system draws them. (Where a
    // window cannot place itself, as on Wayland, the compositor places the box as the window's
    // child.)
    void placeOverOwner() {
        // Placed by its client area, which the window system keeps where it is asked to put
        // it (a position given for the frame depends on the toolkit knowing the frame already).
        // A box not framed yet is most likely framed as the window is.
        QMargins frame = windowHandle()->frameMargins();
        if (frame.isNull() && owner.windowHandle()) {
            frame = owner.windowHandle()->frameMargins();
        }
        const QSize outer = size().grownBy(frame);
        QPoint topLeft =
            owner.frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
        if (const QScreen* screen = owner.screen()) {
            const QRect area = screen->availableGeometry();
            topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                    std::max(area.left(), area.right() + 1 - outer.width())));
            topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                    std::max(area.top(), area.bottom() + 1 - outer.height())));
        }
        setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), size()));
    }

    QWidget& owner;
    QTimer takeFocus;
    QTimer frontCheck;
    // How many checks in a row found the open box without the keyboard after a click.
    int frontMisses = 0;
    QTimer handOver;
    QElapsedTimer handOverStarted;
    int handOverLongestMs = 0;
    int handOverQuietMs = 0;
};

MessageBox::MessageBox(QWidget& owner, std::function<bool()> procedureWaiting,
                       std::function<void()> answered)
    : owner(owner), procedureWaiting(std::move(procedureWaiting)), answered(std::move(answered)) {}

void MessageBox::prepare() {
    if (boxes[0]) {
        return;
    }
    boxes[0] = makeBox();
    qApp->installEventFilter(this);
}

VerdictBox* MessageBox::makeBox() {
    auto* box = new VerdictBox(*this, owner);
    box->setObjectName(QStringLiteral("tamlo"));
    box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowCloseButtonHint);
    // A message box is modal by default; the toolkit would then drop the keys that reach the
    // window while it is open. Modality is kept here instead.
    box->setWindowModality(Qt::NonModal);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    // A dialog that is answered closes, and closing drops its native window, so that every
    // verdict would wait for a new window to be made and framed. Answering leaves this one
    // to be hidden here instead (the close box too: see eventFilter).
    if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
        QObject::disconnect(buttons, nullptr, box, nullptr);
        connect(buttons, &QDialogButtonBox::clicked, this, [this, box] {
            if (box == open) {
                answer(*box);
            }
        });
    }
    // Shown without asking for the keyboard focus, so that the window manager leaves it with
    // the window for a moment (see show()).
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    // The native window is made now rather than at the first verdict, as a transient of the
    // window (WM_TRANSIENT_FOR on X11, the toplevel's parent on Wayland), so that the window
    // system keeps it above the window and places it as the window's child.
    box->createNativeWindow();
    box->windowHandle()->setTransientParent(owner.windowHandle());
    return box;
}

VerdictBox* MessageBox::boxOf(const QObject* object) const {
    for (VerdictBox* box : boxes) {
        if (box && (object == box || object == box->windowHandle())) {
            return box;
        }
    }
    return nullptr;
}

VerdictBox& MessageBox::freeBox() {
    for (VerdictBox*& box : boxes) {
        if (!box) {
            box = makeBox();
        }
        if (box->state == VerdictBox::State::Hidden) {
            return *box;
        }
    }
    // Both answered and still on screen: the one answered first goes now.
    VerdictBox& older = *boxes[0];
    older.hide();
    older.hidden();
    std::swap(boxes[0], boxes[1]);
    return older;
}

bool MessageBox::answeredOnScreen() const {
    return std::any_of(boxes.begin(), boxes.end(), [](const VerdictBox* box) {
        return box && box->state == VerdictBox::State::Answered;
    });
}

void MessageBox::show(const QString& prompt) {
    prepare();
    const bool follows = answeredOnScreen();
    VerdictBox& box = freeBox();
    if (!follows) {
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == &owner) {
            ownerFocus = focus;
        }
    }
    box.setText(prompt);
    setControlsTakeMouse(false);
    // The box opens in front of the window, but the window system's keyboard focus stays with
    // the window (or the box before) for a moment, and keys that reach it go to the box (see
    // eventFilter). Only a box left open takes the focus: keys typed while the window manager
    // moves the focus from one window to another can be lost, and a box answered as fast as it
    // opens would have the focus moved twice for nothing.
    box.button(QMessageBox::Ok)->setFocus();
    box.windowHandle()->setTransientParent(owner.windowHandle());
    open = &box;
    box.opened();
    box.QMessageBox::show();
    // The box before goes once this one is active; where nothing makes it active, soon anyway.
    for (VerdictBox* before : boxes) {
        if (before && before->state == VerdictBox::State::Answered) {
            before->waitForHandOver(takeOverMs);
        }
    }
}

void MessageBox::answer(VerdictBox& box) {
    open = nullptr;
    box.answered();
    // The procedure goes on from here, and may show the next message at once.
    answered();
    if (!procedureWaiting()) {
        handBack();
    }
}

void MessageBox::handBack() {
    setControlsTakeMouse(true);
    // The keyboard belongs to the window again: keys that reach it before it is active go to
    // the control that had them, not to the window itself. The answered box stays on screen
    // until the window holds the keyboard: while it is there the window system's keys still
    // reach the program through it, and go on to the window (see eventFilter). Taken down at
    // once, the box's window would be gone before the window system had moved the keyboard on,
    // and keys typed in between would be lost (on Wayland the toolkit drops keys for a window
    // that is gone; under X they can reach no window at all).
    if (ownerFocus) {
        ownerFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (QApplication::activeWindow() == &owner) {
        takeDownAnswered();
        return;
    }
    owner.activateWindow();
    for (VerdictBox* box : boxes) {
        if (box && box->state == VerdictBox::State::Answered) {
            box->waitForHandOver(handOverLongestMs, handOverQuietMs);
        }
    }
}

void MessageBox::takeDownAnswered() {
    for (VerdictBox* box : boxes) {
        if (box && box->state == VerdictBox::State::Answered) {
            box->goAtNextUpdate();
        }
    }
}

void MessageBox::hideNow(VerdictBox& box) {
    box.hide();
    box.hidden();
    if (procedureWaiting() || answeredOnScreen()) {
        return;
    }
    // The keyboard belongs to the window again, also where no window manager hands it back.
    if (ownerFocus) {
        ownerFocus->setFocus(Qt::ActiveWindowFocusReason);
    }
    if (QApplication::activeWindow() != &owner) {
        owner.activateWindow();
    }
}

void MessageBox::setControlsTakeMouse(bool take) {
    // A click on a control would give it the focus before any event filter is asked; so while
    // the box is open, clicks pass through the controls to the window, which ignores them.
    for (QWidget* control : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!boxOf(control)) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents, !take);
        }
    }
}

bool MessageBox::eventFilter(QObject* target, QEvent* event) {
    if (event->type() == QEvent::UpdateRequest) {
        // The window's own request, which the window system paces (on Wayland, by the frame
        // callbacks), not the one the widgets post for their painting.
        VerdictBox* box = boxOf(target);
        if (box && target == box->windowHandle() && box->hideAtUpdate) {
            hideNow(*box);
            return true;
        }
        return false;
    }
    if (!target->isWidgetType()) {
        return false;
    }
    VerdictBox* targetBox = boxOf(target);
    if (targetBox && event->type() == QEvent::Close) {
        // The window system's close box answers the box like OK; the box is hidden, not closed.
        if (targetBox == open) {
            answer(*targetBox);
        }
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::WindowActivate && (targetBox || target == &owner)) {
        if (target == &owner && open) {
            // The window system made the window active over its box.
            open->keepInFront();
        } else if (targetBox == open || (target == &owner && !procedureWaiting())) {
            // The next holder of the keyboard has it: the answered boxes can go.
            takeDownAnswered();
        }
        return false;
    }
    auto* widget = static_cast<QWidget*>(target);
    QWidget* window = widget->window();
    VerdictBox* windowBox = boxOf(window);
    const bool waiting = procedureWaiting();
    // A box that is not the open one: one answered, or one hidden.
    const bool otherBox = windowBox && windowBox != open;
    QWidget* ownerKeys = ownerFocus ? ownerFocus.data() : owner.focusWidget();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys go where they were meant to when typed: into the open box, and once no procedure
        // waits back to the control that had the keyboard before it opened. (Keys can arrive
        // late: with a screen reader, the toolkit holds each one until the accessibility bus
        // has seen it.)
        const auto* key = static_cast<QKeyEvent*>(event);
        QWidget* to = nullptr;
        if (waiting && open && (window == &owner || windowBox)) {
            // Ctrl+M is a carriage return like Enter, in the box as in the answer field.
            const bool ctrlM = key->key() == Qt::Key_M &&
                               (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
            QWidget* boxKeys = open->focusWidget() ? open->focusWidget() : open;
            if (ctrlM) {
                QKeyEvent enter(key->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                                key->isAutoRepeat(), key->count());
                QCoreApplication::sendEvent(boxKeys, &enter);
                return true;
            }
            if (window != open) {
                to = boxKeys;
            }
        } else if (!waiting && windowBox) {
            windowBox->keyPassed();
            to = ownerKeys;
        }
        if (!to || to == target) {
            return false;
        }
        // A new event rather than a copy: a copy would count as coming from the window system.
        QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                        key->isAutoRepeat(), key->count(), key->device());
        QCoreApplication::sendEvent(to, &moved);
        return true;
    }
    case QEvent::InputMethod:
        // Text an input method commits (a compose sequence, a dead key) is typing too: while a
        // procedure waits it must not reach the window's field. The box takes no text, so it
        // ends here. A commit that reaches an answered box belongs to the control that had the
        // keys.
        if (waiting && (window == &owner || otherBox)) {
            return true;
        }
        if (!waiting && windowBox && ownerKeys) {
            QCoreApplication::sendEvent(ownerKeys, event);
            return true;
        }
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        // While a procedure waits, the window takes no input and cannot be closed; a click on
        // it brings the box back to the front with the keyboard, as with any modal box.
        if (waiting && window == &owner) {
            if (event->type() == QEvent::MouseButtonPress && open) {
                open->keepInFront();
            }
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
