#include "VerdictBox.h"

#include "MessageBox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWindow>

#include <algorithm>

namespace {

// How long after the player made the window active over the open box the box must hold the
// keyboard again: the window system tells of an activation it carried out, not of a request it
// ignored, so only a look after a while can tell that it did not come.
constexpr int frontCheckMs = 100;
// A box due to go is hidden at its window's next update request; if none comes (a compositor
// sends no frame callbacks to a window nobody sees), after this long.
constexpr int hideLatestMs = 1000;

} // namespace

VerdictBox::VerdictBox(MessageBox& boxes, QWidget& owner)
    : QMessageBox(QMessageBox::Warning, QStringLiteral("tamlo"), QString(), QMessageBox::Ok,
                  &owner),
      owner(owner) {
    for (QTimer* timer : {&frontCheck, &handOver}) {
        timer->setSingleShot(true);
    }
    connect(&frontCheck, &QTimer::timeout, this, [this] { showAgainIfBehind(); });
    connect(&handOver, &QTimer::timeout, this, [this, &boxes] {
        if (hideAtUpdate) {
            boxes.hideNow(*this);
        } else {
            goAtNextUpdate();
        }
    });
}

void VerdictBox::opened() {
    state = State::Open;
    heldKeyboard = false;
    stopTimers();
    // Asked at the input that opened it, so the window system weighs the request against
    // whatever the player did after that input (a click on another program keeps the keyboard
    // there). Only asked: the toolkit learns that the box is active when the window system
    // has made it so. (Taking it for active before that, the toolkit lays the box out anew on
    // some Wayland compositors once they have placed it, and the box then lies elsewhere than
    // the compositor has it.)
    raise();
    activateWindow();
}

void VerdictBox::answered() {
    state = State::Answered;
    stopTimers();
}

void VerdictBox::hidden() {
    state = State::Hidden;
    hideAtUpdate = false;
    stopTimers();
}

void VerdictBox::waitForHandOver(int longestMs, int quietMs) {
    handOverStarted.start();
    handOverLongestMs = longestMs;
    handOverQuietMs = quietMs;
    handOver.start(quietMs > 0 ? quietMs : longestMs);
}

void VerdictBox::keyPassed() {
    if (handOver.isActive() && !hideAtUpdate && handOverQuietMs > 0) {
        const qint64 left = handOverLongestMs - handOverStarted.elapsed();
        handOver.start(int(std::clamp<qint64>(left, 0, handOverQuietMs)));
    }
}

void VerdictBox::goAtNextUpdate() {
    if (hideAtUpdate) {
        return;
    }
    hideAtUpdate = true;
    handOver.start(hideLatestMs);
    windowHandle()->requestUpdate();
}

void VerdictBox::bringForward() {
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    raise();
    activateWindow();
    // The toolkit takes the box for the active window at once, so that a screen reader follows
    // the focus to it also where the window system leaves the keyboard with the window (some
    // Wayland compositors); keys the window gets meanwhile go to the box (see MessageBox).
    QApplication::setActiveWindow(this);
}

void VerdictBox::keepInFront() {
    bringForward();
    frontMisses = 0;
    // A window system that raises a clicked window over its transient box and keeps the
    // keyboard there (some Wayland compositors, and their X servers) still puts a box that is
    // shown anew in front: so shown again it is, without counting as answered.
    frontCheck.start(frontCheckMs);
}

void VerdictBox::showEvent(QShowEvent* event) {
    // The message box sets its size for the text here.
    QMessageBox::showEvent(event);
    if (!event->spontaneous()) {
        fitTitle();
        placeOverOwner();
    }
}

void VerdictBox::stopTimers() {
    for (QTimer* timer : {&frontCheck, &handOver}) {
        timer->stop();
    }
}

void VerdictBox::showAgainIfBehind() {
    // Only while the window itself holds the keyboard: once the player has gone to another
    // program, the box waits for the player to come back.
    if (QGuiApplication::focusWindow() != owner.windowHandle()) {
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
    show();
    bringForward();
}

// Wide enough for its title where the toolkit draws the frame itself (on a Wayland desktop
// without server-side frames): there the title shares the bar with the window's icon and three
// buttons, which take some 140 px.
void VerdictBox::fitTitle() {
    constexpr int titleBarParts = 150;
    QFont titleFont = font();
    titleFont.setBold(true);
    const int wanted = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + titleBarParts;
    if (width() < wanted) {
        setFixedWidth(wanted);
    }
}

// Centred over the window, frames included where the window system draws them. (Where a window
// cannot place itself, as on Wayland, the compositor places the box as the window's child.)
void VerdictBox::placeOverOwner() {
    // Placed by its client area, which the window system keeps where it is asked to put it (a
    // position given for the frame depends on the toolkit knowing the frame already). A box not
    // framed yet is most likely framed as the window is.
    QMargins frame = windowHandle()->frameMargins();
    if (frame.isNull() && owner.windowHandle()) {
        frame = owner.windowHandle()->frameMargins();
    }
    const QSize outer = size().grownBy(frame);
    QPoint topLeft = owner.frameGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (const QScreen* screen = owner.screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                std::max(area.left(), area.right() + 1 - outer.width())));
        topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
    setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), size()));
}
