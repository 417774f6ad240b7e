#pragma once

#include <QApplication>

class QEventLoop;
class QTimer;

// Keeps keys and clicks in the order the user typed and made them.
//
// While an accessibility client (a screen reader) listens, the toolkit's accessibility bridge
// holds back every key the window system sends until the accessibility bus has answered for it,
// and delivers it afterwards; clicks it delivers at once. A word typed just before a click on a
// picture could then reach the picture, or a key typed before a click on a button reach that
// button. So a click waits here until the keys that came before it have been delivered. The
// toolkit waits for the bus a limited time for each key, and held keys come one after another:
// the click waits as long as they keep coming, and no longer than that limit after the last.
//
// Keys are counted as the toolkit passes them to a window, whatever the window system (X11, or
// Wayland, which has no events of its own for the program to look at): the application sees
// every event before any event filter does, the bridge's included.
//
// A key delivered during that wait can open a window: Enter in the answer field shows a verdict.
// A click made before that window opened is not delivered afterwards: its press and release are
// dropped together, as for a click on a window the box blocks, so that no button is left half
// pressed and the box is not called to the front for a click the user made before it was there.
//
// This is the one place where input waits: everything else is delivered in the order the
// window system sends it.
class KeyOrder {
public:
    // Called for every event before it is delivered; returns whether it is dropped.
    bool drops(QObject* target, QEvent* event);

private:
    // Returns whether a window was shown while it waited.
    bool waitForKeys();

    // Keys the window system has sent, and how many of them the toolkit has delivered.
    qint64 keysReceived = 0;
    qint64 keysDelivered = 0;
    QEventLoop* waiting = nullptr;
    // Ends the wait when no held key has come for a while.
    QTimer* patience = nullptr;
    bool windowShown = false;
    // The press of the click under way was dropped; so are the rest of its events.
    bool clickDropped = false;
};

// The program's application: every event passes the key order before it is delivered.
class QuizApplication : public QApplication {
public:
    QuizApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* target, QEvent* event) override;

private:
    KeyOrder keyOrder;
};
