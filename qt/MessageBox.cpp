#include "MessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A message box whose native window can be made before it is first shown.
class PreparedBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    // Not through winId(): that marks the box as a native widget, and the toolkit then gives
    // every control of the owner window, the box's siblings, a native window of its own too;
    // keys would then reach the window of a clicked button instead of the answer field.
    void createNativeWindow() { create(); }
};

} // namespace

// How long an open box leaves the window system's keyboard focus with the window.
constexpr int focusDelayMs = 100;
// An answered box stays on screen until the window holds the keyboard again, or until no key
// has reached it for this long, and this long at most.
constexpr int handOverQuietMs = 60;
constexpr int handOverLongestMs = 600;
// How long after a click on the blocked window the box must hold the keyboard again.
constexpr int frontCheckMs = 100;

MessageBox::MessageBox(QWidget& owner) : owner(owner) {
    handOver.setSingleShot(true);
    connect(&handOver, &QTimer::timeout, this, [this] { takeDown(); });
    frontCheck.setSingleShot(true);
    connect(&frontCheck, &QTimer::timeout, this, [this] { showAgainIfBehind(); });
}

void MessageBox::prepare() {
    if (box) {
        return;
    }
    box = makeBox();
    qApp->installEventFilter(this);
}

QMessageBox* MessageBox::makeBox() {
    auto* prepared = new PreparedBox(QMessageBox::Warning, QStringLiteral("tamlo"), QString(),
                                     QMessageBox::Ok, &owner);
    prepared->setObjectName(QStringLiteral("tamlo"));
    prepared->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint);
    // A message box is modal by default; the toolkit would then drop the keys that reach the
    // window while it is open. Modality is kept below instead.
    prepared->setWindowModality(Qt::NonModal);
    prepared->setDefaultButton(QMessageBox::Ok);
    prepared->setEscapeButton(QMessageBox::Ok);
    prepared->setTextFormat(Qt::PlainText);
    // A dialog that is answered closes, and closing drops its native window, so that every
    // verdict would wait for a new window to be made and framed. Answering leaves this one
    // for answer() to hide instead (the close box too: see eventFilter).
    if (auto* buttons = prepared->findChild<QDialogButtonBox*>()) {
        QObject::disconnect(buttons, nullptr, prepared, nullptr);
        connect(buttons, &QDialogButtonBox::clicked, this, [this, prepared] {
            if (prepared == box) {
                answer();
            }
        });
    }
    // Shown without asking for the keyboard focus, so that the window manager leaves it with
    // the window (see show()).
    prepared->setAttribute(Qt::WA_ShowWithoutActivating);
    // The native window is made now rather than at the first verdict, as a transient of the
    // window (WM_TRANSIENT_FOR on X11, the toplevel's parent on Wayland), so that the window
    // system keeps it above the window.
    prepared->createNativeWindow();
    keepAboveOwner(*prepared);
    return prepared;
}

void MessageBox::keepAboveOwner(QMessageBox& which) {
    if (QWindow* handle = which.windowHandle()) {
        handle->setTransientParent(owner.windowHandle());
    }
}

void MessageBox::show(const QString& prompt) {
    prepare();
    handOver.stop();
    const bool follows = answered != nullptr;
    if (follows) {
        // The box before is still on screen: this message follows it at once, in the other box.
        if (!spare) {
            spare = makeBox();
        }
        std::swap(box, spare);
    }
    box->setText(prompt);
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == &owner) {
        ownerFocus = focus;
        if (auto* field = qobject_cast<QLineEdit*>(focus); field && !follows) {
            ownerField = {field->text(), field->selectionStart(), int(field->selectedText().size()),
                          field->cursorPosition()};
        }
    }
    QEventLoop loop;
    closed = [&loop] { loop.quit(); };
    setControlsTakeMouse(false);
    // The box opens in front of the window, but the window system's keyboard focus stays with
    // the window (or the box before) for a moment, and keys that reach it go to the box (see
    // eventFilter). Only a box left open takes the focus: keys typed while the window manager
    // moves the focus from one window to another can be lost, and a box answered as fast as it
    // opens would have the focus moved twice for nothing.
    box->button(QMessageBox::Ok)->setFocus();
    keepAboveOwner(*box);
    box->show();
    QTimer takeFocus;
    takeFocus.setSingleShot(true);
    connect(&takeFocus, &QTimer::timeout, box, [this] { bringBoxForward(); });
    takeFocus.start(focusDelayMs);
    // The box before goes once this one is active; where nothing makes it active, soon anyway.
    QTimer takeOver;
    if (follows) {
        takeOver.setSingleShot(true);
        connect(&takeOver, &QTimer::timeout, box, [this] {
            if (answered && answered != box) {
                takeDown();
            }
        });
        takeOver.start(5 * focusDelayMs);
    }
    loop.exec(QEventLoop::DialogExec);
    closed = nullptr;
    setControlsTakeMouse(true);
    // The procedure that showed the box goes on once this returns, and may empty the field:
    // keys that came after the answer, while the box's loop was ending, wait until it is done.
    QTimer::singleShot(0, this, [this] { releaseHeldKeys(); });
}

void MessageBox::releaseHeldKeys() {
    holdingKeys = false;
    // Each goes on to the control it was going to, and from there where any key goes now.
    // Posted, not sent: one of them may open the next box, whose loop the rest reach in turn.
    for (HeldKey& held : std::exchange(heldKeys, {})) {
        if (held.target) {
            QCoreApplication::postEvent(held.target, held.event.release());
        }
    }
}

void MessageBox::answer() {
    // The box before this one, if a new one was answered before it took over from it.
    if (answered && answered != box) {
        answered->hide();
    }
    answered = box;
    holdingKeys = closed != nullptr;
    if (closed) {
        closed();
    }
    // If no message follows by the time this event is handled, the box goes. One that follows
    // takes over from it instead (see eventFilter).
    QTimer::singleShot(0, this, [this] {
        if (answered == box) {
            handBack();
        }
    });
}

void MessageBox::handBack() {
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
        takeDown();
        return;
    }
    owner.activateWindow();
    handOverStarted.start();
    handOver.start(handOverQuietMs);
}

void MessageBox::takeDown() {
    handOver.stop();
    QMessageBox* done = std::exchange(answered, nullptr);
    if (!done) {
        return;
    }
    done->hide();
    if (isOpen()) {
        return;
    }
    // The keyboard belongs to the window again: keys that reach it before it is active go to
    // the control that had them, not to the window itself. Hand it back even where no window
    // manager does it, with the field's selection as it was if its text is.
    if (ownerFocus) {
        ownerFocus->setFocus(Qt::ActiveWindowFocusReason);
        auto* field = qobject_cast<QLineEdit*>(ownerFocus.data());
        if (field && field->text() == ownerField.text && ownerField.selectionStart >= 0 &&
            !field->hasSelectedText()) {
            field->setCursorPosition(ownerField.cursor);
            field->setSelection(ownerField.selectionStart, ownerField.selectionLength);
        }
    }
    if (QApplication::activeWindow() != &owner) {
        owner.activateWindow();
    }
}

void MessageBox::keepInFront() {
    bringBoxForward();
    frontMisses = 0;
    // A window system that raises a clicked window over its transient box and keeps the
    // keyboard there (some Wayland compositors, and their X servers) still puts a box that is
    // shown anew in front: so shown again it is, without counting as answered.
    frontCheck.start(frontCheckMs);
}

void MessageBox::showAgainIfBehind() {
    if (!isOpen() || QGuiApplication::focusWindow() == box->windowHandle()) {
        return;
    }
    // A window manager that honours the request may just be slow to carry it out (a loaded
    // machine): it is asked once more before the box is shown again, which a screen reader
    // announces as a new box.
    if (++frontMisses < 2) {
        bringBoxForward();
        frontCheck.start(frontCheckMs);
        return;
    }
    showingAgain = true;
    box->hide();
    box->setAttribute(Qt::WA_ShowWithoutActivating, false);
    box->show();
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    showingAgain = false;
    bringBoxForward();
}

bool MessageBox::isOpen() const { return box && box->isVisible() && answered != box; }

bool MessageBox::isBox(const QWidget* window) const {
    return window && (window == box || window == spare);
}

void MessageBox::bringBoxForward() {
    box->raise();
    box->activateWindow();
    QApplication::setActiveWindow(box);
}

void MessageBox::setControlsTakeMouse(bool take) {
    // A click on a control would give it the focus before any event filter is asked; so while
    // the box is open, clicks pass through the controls to the window, which ignores them.
    for (QWidget* control : owner.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control != box) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents, !take);
        }
    }
}

bool MessageBox::eventFilter(QObject* target, QEvent* event) {
    if (!target->isWidgetType()) {
        return false;
    }
    if (target == box && event->type() == QEvent::Hide && closed && answered != box &&
        !showingAgain) {
        // Hidden by other means than an answer while show() waits: an answer, taken at once.
        answer();
        takeDown();
        return false;
    }
    if (target == box && event->type() == QEvent::WindowActivate && answered && answered != box) {
        // The box that follows holds the keyboard: the one before it can go.
        takeDown();
        return false;
    }
    if (target == &owner && event->type() == QEvent::WindowActivate) {
        if (answered && !isOpen()) {
            // The window holds the keyboard again: the answered box can go.
            takeDown();
        } else if (isOpen()) {
            // The window system made the window active over its box.
            keepInFront();
        }
        return false;
    }
    if (isBox(static_cast<QWidget*>(target)) && event->type() == QEvent::Close) {
        // The window system's close box answers the box like OK; the box is hidden, not closed.
        if (target == box && isOpen()) {
            answer();
        }
        event->ignore();
        return true;
    }
    QWidget* window = static_cast<QWidget*>(target)->window();
    const bool open = isOpen();
    // A box that is not the open one: the one just answered, or one hidden.
    const bool otherBox = isBox(window) && !(open && window == box);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Keys go where they were meant to when typed: into the open box, and once it is
        // closed back to the control that had the keyboard before it opened. (Keys can arrive
        // late: with a screen reader, the toolkit holds each one until the accessibility bus
        // has seen it.)
        const auto* key = static_cast<QKeyEvent*>(event);
        if (holdingKeys && target != window && (window == &owner || isBox(window))) {
            // A key for a control that came after the answer, while the box's loop was ending:
            // handled now, it would come before what the procedure that showed the box does
            // next (a wrong answer empties the field). (A key that reaches the window itself is
            // one a control passed on, such as the Enter the field leaves to the window.)
            heldKeys.push_back(
                {target, std::make_unique<QKeyEvent>(
                             key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                             key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                             key->isAutoRepeat(), key->count(), key->device())});
            return true;
        }
        QWidget* to = nullptr;
        // Ctrl+M is a carriage return like Enter, in the box as in the answer field.
        const bool ctrlM = key->key() == Qt::Key_M &&
                           (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
        if (open && (window == &owner || isBox(window)) && ctrlM) {
            QKeyEvent enter(key->type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                            key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &enter);
            return true;
        }
        if (open && (window == &owner || otherBox)) {
            to = box->focusWidget() ? box->focusWidget() : box;
        } else if (!open && otherBox) {
            to = ownerFocus ? ownerFocus.data() : owner.focusWidget();
        }
        if (!to || to == target) {
            return false;
        }
        if (!open && handOver.isActive()) {
            // Keys are still coming through the answered box: it stays while they do.
            const qint64 left = handOverLongestMs - handOverStarted.elapsed();
            handOver.start(int(std::clamp<qint64>(left, 0, handOverQuietMs)));
        }
        // A new event rather than a copy: a copy would count as coming from the window system
        // and be held back and delivered a second time.
        QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                        key->isAutoRepeat(), key->count(), key->device());
        QCoreApplication::sendEvent(to, &moved);
        return true;
    }
    case QEvent::InputMethod:
        // Text an input method commits (a compose sequence, a dead key) is typing too: while the
        // box is open it must not reach the window's field. The box takes no text, so it ends
        // here. A commit that reaches the closed box belongs to the control that had the keys.
        if (open && (window == &owner || otherBox)) {
            return true;
        }
        if (!open && otherBox) {
            if (QWidget* to = ownerFocus ? ownerFocus.data() : owner.focusWidget()) {
                QCoreApplication::sendEvent(to, event);
                return true;
            }
        }
        return false;
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        // While the box is open, the window takes no input and cannot be closed; a click on
        // it brings the box back to the front with the keyboard, as with any modal box.
        if (open && window == &owner) {
            if (event->type() == QEvent::MouseButtonPress) {
                keepInFront();
            }
            event->ignore();
            return true;
        }
        return false;
    default:
        return false;
    }
}
