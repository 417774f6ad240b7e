#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QEventLoop;

// Keeps keys and clicks in the order the user typed and made them.
//
// While an accessibility client (a screen reader) listens, the toolkit holds back every key it
// gets from the window system until the accessibility bus has answered for it, and delivers it
// afterwards; clicks it delivers at once. A word typed just before a click on a picture could
// then reach the picture, or a key typed before a click on a button reach that button. So a
// click waits here until the keys that came before it have been delivered: for no longer than
// the toolkit itself waits for the bus.
class KeyOrder : public QObject, public QAbstractNativeEventFilter {
public:
    KeyOrder();
    ~KeyOrder() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void waitForKeys();

    // Keys the window system has sent while an accessibility client listened, and how many of
    // them the toolkit has delivered.
    qint64 keysReceived = 0;
    qint64 keysDelivered = 0;
    QEventLoop* waiting = nullptr;
};
