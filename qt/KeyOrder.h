#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QEventLoop;
class QTimer;

// Keeps keys and clicks in the order the user typed and made them.
//
// While an accessibility client (a screen reader) listens, the toolkit holds back every key it
// gets from the window system until the accessibility bus has answered for it, and delivers it
// afterwards; clicks it delivers at once. A word typed just before a click on a picture could
// then reach the picture, or a key typed before a click on a button reach that button. So a
// click waits here until the keys that came before it have been delivered. The toolkit waits
// for the bus a limited time for each key, and held keys come one after another: the click
// waits as long as they keep coming, and no longer than that limit after the last of them.
//
// A key delivered during that wait can open a window: Enter in the answer field shows a verdict,
// and the box then runs its own loop, the rest of the click included, inside the wait. A click
// made before that window opened is not delivered afterwards: its press and release are dropped
// together, as for a click on a window the box blocks, so that no button is left half pressed.
class KeyOrder : public QObject, public QAbstractNativeEventFilter {
public:
    KeyOrder();
    ~KeyOrder() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    // Returns whether a window was shown while it waited.
    bool waitForKeys();

    // Keys the window system has sent while an accessibility client listened, and how many of
    // them the toolkit has delivered.
    qint64 keysReceived = 0;
    qint64 keysDelivered = 0;
    QEventLoop* waiting = nullptr;
    // Ends the wait when no held key has come for a while.
    QTimer* patience = nullptr;
    bool windowShown = false;
    // The press of the click under way was dropped; so are the rest of its events.
    bool clickDropped = false;
};
