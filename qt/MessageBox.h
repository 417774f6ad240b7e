#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The one kind of message box the quiz shows: titled "tamlo", with the warning icon and a single
// OK button, modal to its owner window. The box is built once and shown again for each message,
// so a verdict appears without the cost of building a dialog.
//
// Modality is kept here rather than by the toolkit, for the keyboard's sake: the toolkit drops
// every key that reaches a blocked window, and keys typed before the window manager has moved
// the focus to a new box (or back from a closed one) reach the wrong window. Here, while the box
// is open the window takes no mouse input and its keys go to the box; once the box is closed,
// keys that still reach it go to the window. Nothing typed is lost or applied twice.
class MessageBox : public QObject {
public:
    explicit MessageBox(QWidget& owner);

    // Shows the prompt and returns once the box is closed: by OK, Enter, Escape or the close box.
    void show(const QString& prompt);
    // Builds the box ahead of its first use.
    void prepare();
    // Whether the box is open. (Once it is closed, the call of show() that opened it returns
    // as soon as the event that closed it has been handled.)
    bool isOpen() const;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    void setControlsTakeMouse(bool take);
    // Raises the open box and asks for the keyboard focus for it.
    void bringBoxForward();

    QWidget& owner;
    QMessageBox* box = nullptr;
    // The control of the window that had the keyboard when the box last opened.
    QPointer<QWidget> ownerFocus;
    // Ends the wait in show() when the box is closed.
    std::function<void()> closed;
};
