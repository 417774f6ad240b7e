#include "MessageBox.h"

#include "VerdictBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// An answered box stays on screen until the window holds the keyboard again, or until no key
// has reached it for this long, and this long at most: the window system tells when the window
// has the keyboard, but not when it has refused to give it back (another program took it).
constexpr int handOverQuietMs = 60;
constexpr int handOverLongestMs = 600;
// An answered box followed by another stays until that one holds the keyboard, this long at
// most (a window system that ignores the new box's request tells nothing).
constexpr int takeOverMs = 500;

} // namespace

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

void MessageBox::show(const QString& prompt) {
    prepare();
    VerdictBox& box = freeBox();
    box.setText(prompt);
    setControlsTakeMouse(false);
    // The box opens in front of the window and asks for the keyboard. Until the window system
    // has moved the keyboard to it, keys that reach the window go to the box (see onKey).
    box.button(QMessageBox::Ok)->setFocus();
    box.windowHandle()->setTransientParent(owner.windowHandle());
    open = &box;
    box.QMessageBox::show();
    box.opened();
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
    // The keyboard belongs to the window again. The answered box stays on screen until the
    // window holds the keyboard: while it is there the window system's keys still reach the
    // program through it, and go on to the window's focus (see onKey). Taken down at once, the
    // box's window would be gone before the window system had moved the keyboard on, and keys
    // typed in between would be lost (on Wayland the toolkit drops keys for a window that is
    // gone; under X they can reach no window at all).
    // A box answered before the window system gave it the keyboard may still be given it: the
    // window's own request comes after the box's, so the window has it last, and the box stays
    // until then.
    const bool boxMayTakeKeyboard = std::any_of(boxes.begin(), boxes.end(), [](VerdictBox* box) {
        return box && box->state == VerdictBox::State::Answered && !box->heldKeyboard;
    });
    if (QApplication::activeWindow() == &owner && !boxMayTakeKeyboard) {
        takeDownAnswered();
        return;
    }
    // Only from the program's own box: where another program holds the keyboard (the box was
    // answered from elsewhere, by a screen reader), it stays there.
    if (QApplication::activeWindow()) {
        owner.activateWindow();
    }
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
    const bool boxActive = QApplication::activeWindow() == &box;
    box.hide();
    box.hidden();
    // The keyboard goes from the box back to the window, also where no window manager hands it
    // back, and also while another answered box is still on screen: a window manager asked to
    // give the window the keyboard may have given it to this box, a transient of the window's,
    // and then nothing else would ask for it again. Taken from the box only, never from another
    // program; and not while a procedure waits, when the open box has asked for it.
    if (!procedureWaiting() && boxActive && QApplication::activeWindow() != &owner) {
        // Asked of the window manager: while the box going is the window's transient (it is
        // again when next shown), the toolkit would set the input focus itself, timed by the
        // last event it saw, and the window manager having moved the keyboard since (to this
        // box) would void that; nothing would then hold the keyboard.
        box.windowHandle()->setTransientParent(nullptr);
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
    switch (event->type()) {
    case QEvent::UpdateRequest:
        return onUpdateRequest(target);
    case QEvent::WindowActivate:
        if (target->isWidgetType()) {
            onActivate(target, boxOf(target));
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return target->isWidgetType() &&
               onKey(*static_cast<QWidget*>(target), *static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return target->isWidgetType() && onInputMethod(*static_cast<QWidget*>(target), event);
    case QEvent::Close:
        if (VerdictBox* box = target->isWidgetType() ? boxOf(target) : nullptr) {
            return onClose(*box, event);
        }
        [[fallthrough]];
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return target->isWidgetType() && onBlockedInput(*static_cast<QWidget*>(target), event);
    default:
        return false;
    }
}

bool MessageBox::onUpdateRequest(QObject* target) {
    // The window's own request, which the window system paces (on Wayland, by the frame
    // callbacks), not the one the widgets post for their painting.
    VerdictBox* box = boxOf(target);
    if (box && target == box->windowHandle() && box->hideAtUpdate) {
        hideNow(*box);
        return true;
    }
    return false;
}

bool MessageBox::onClose(VerdictBox& box, QEvent* event) {
    // The window system's close box answers the box like OK; the box is hidden, not closed.
    if (&box == open) {
        answer(box);
    }
    event->ignore();
    return true;
}

void MessageBox::onActivate(QObject* target, VerdictBox* box) {
    if (!box && target != &owner) {
        return;
    }
    if (box) {
        box->heldKeyboard = true;
    }
    if (target == &owner && open) {
        // The player made the window active over its box.
        open->keepInFront();
    } else if (box == open || (target == &owner && !procedureWaiting())) {
        // The next holder of the keyboard has it: the answered boxes can go.
        takeDownAnswered();
    }
}

bool MessageBox::onKey(QWidget& target, QKeyEvent& key) {
    // Keys go where they were meant to when typed: into the open box, and once no procedure
    // waits, to the window's focus as it is now. (Keys can arrive late: with a screen reader,
    // the toolkit holds each one until the accessibility bus has seen it.)
    QWidget* window = target.window();
    VerdictBox* windowBox = boxOf(window);
    QWidget* to = nullptr;
    if (procedureWaiting() && open && (window == &owner || windowBox)) {
        QWidget* boxKeys = open->focusWidget() ? open->focusWidget() : open;
        // Ctrl+M is a carriage return like Enter, in the box as in the answer field.
        if (key.key() == Qt::Key_M &&
            (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
            QKeyEvent enter(key.type(), Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                            key.isAutoRepeat(), key.count());
            QCoreApplication::sendEvent(boxKeys, &enter);
            return true;
        }
        if (window != open) {
            to = boxKeys;
        }
    } else if (!procedureWaiting() && windowBox) {
        windowBox->keyPassed();
        to = owner.focusWidget();
    }
    if (!to || to == &target) {
        return false;
    }
    // A new event rather than a copy: a copy would count as coming from the window system.
    QKeyEvent moved(key.type(), key.key(), key.modifiers(), key.nativeScanCode(),
                    key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(),
                    key.count(), key.device());
    QCoreApplication::sendEvent(to, &moved);
    return true;
}

bool MessageBox::onInputMethod(QWidget& target, QEvent* event) {
    // Text an input method commits (a compose sequence, a dead key) is typing too: while a
    // procedure waits it must not reach the window's field. The box takes no text, so it ends
    // here. A commit that reaches an answered box belongs to the window's focus as it is now.
    QWidget* window = target.window();
    VerdictBox* windowBox = boxOf(window);
    if (procedureWaiting()) {
        return window == &owner || (windowBox && windowBox != open);
    }
    if (windowBox && owner.focusWidget()) {
        QCoreApplication::sendEvent(owner.focusWidget(), event);
        return true;
    }
    return false;
}

bool MessageBox::onBlockedInput(QWidget& target, QEvent* event) {
    // While a procedure waits, the window takes no input and cannot be closed; a click on it
    // brings the box back to the front with the keyboard, as with any modal box.
    if (!procedureWaiting() || target.window() != &owner) {
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && open) {
        open->keepInFront();
    }
    event->ignore();
    return true;
}
