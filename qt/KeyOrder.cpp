#include "KeyOrder.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

namespace {

// The toolkit gives up on the accessibility bus after 100 ms for a key and delivers it.
constexpr int longestHoldMs = 150;

} // namespace

bool QuizApplication::notify(QObject* target, QEvent* event) {
    return keyOrder.drops(target, event) || QApplication::notify(target, event);
}

bool KeyOrder::drops(QObject* target, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (event->spontaneous() && target->isWindowType()) {
            // A key from the window system, on its way to the window and the bridge.
            ++keysReceived;
        } else if (!event->spontaneous() && target->isWindowType()) {
            // A key held back and delivered now: it comes to the window again, from the
            // toolkit rather than from the window system.
            ++keysDelivered;
            if (waiting && keysDelivered >= keysReceived) {
                waiting->quit();
            } else if (patience) {
                patience->start(longestHoldMs); // more are coming
            }
        } else if (event->spontaneous() && target->isWidgetType()) {
            // A key delivered straight from the window system: nothing is being held back.
            keysDelivered = keysReceived;
        }
        return false;
    case QEvent::Show:
        if (waiting && target->isWindowType()) {
            windowShown = true;
        }
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (!event->spontaneous() || !target->isWindowType() || waiting) {
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            clickDropped = keysDelivered < keysReceived && waitForKeys();
            return clickDropped;
        }
        if (clickDropped) {
            // The rest of a click whose press was dropped.
            clickDropped = event->type() != QEvent::MouseButtonRelease;
            return true;
        }
        // The release of a press already delivered always follows it, so that no button stays
        // down; if a window opened meanwhile, the click ends after that window was closed.
        if (keysDelivered < keysReceived) {
            waitForKeys();
        }
        return false;
    default:
        return false;
    }
}

bool KeyOrder::waitForKeys() {
    // Input from the window system waits meanwhile; the held keys, and the bus's answers that
    // release them, are no such input.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(longestHoldMs);
    waiting = &loop;
    patience = &timer;
    windowShown = false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    waiting = nullptr;
    patience = nullptr;
    // A key still missing is not coming (one kept by an input method, say).
    keysDelivered = keysReceived;
    return windowShown;
}
