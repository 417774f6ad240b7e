#pragma once

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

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
//
// A message that follows another at once (the results come in two) opens in a second box, built
// the first time one does, while the answered one is still on screen; the answered one goes only
// once the new one holds the keyboard. The window is never active in between, so a screen reader
// says nothing between the two messages, and reads the second in full as a new box.
class MessageBox : public QObject {
public:
    explicit MessageBox(QWidget& owner);

    // Shows the prompt and returns once the box is closed: by OK, Enter, Escape or the close box.
    void show(const QString& prompt);
    // Builds the box ahead of its first use.
    void prepare();
    // Whether a box is open and not yet answered. (Once it is answered, the call of show() that
    // opened it returns as soon as the event that answered it has been handled.)
    bool isOpen() const;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    QMessageBox* makeBox();
    bool isBox(const QWidget* window) const;
    void setControlsTakeMouse(bool take);
    // Raises the open box and asks for the keyboard focus for it.
    void bringBoxForward();
    // The open box was answered (OK, Enter, Escape, the close box): show() may return. The box
    // stays on screen until the end of the event's handling, in case another message follows.
    void answer();
    // No message followed the answered one: the keyboard goes back to the window, and the box
    // goes once the window holds it.
    void handBack();
    // Takes the answered box off the screen; with no box open, the keyboard goes back to the
    // window.
    void takeDown();
    void keepAboveOwner(QMessageBox& which);
    // The window was clicked or made active while the box is open: the box comes to the front
    // with the keyboard again.
    void keepInFront();
    void showAgainIfBehind();
    // Delivers the keys that came between an answer and the end of the procedure that showed
    // the box.
    void releaseHeldKeys();

    QWidget& owner;
    // The box shown last, and the other one, made for a message that follows at once.
    QMessageBox* box = nullptr;
    QMessageBox* spare = nullptr;
    // The answered box, while it is still on screen.
    QMessageBox* answered = nullptr;
    // The control of the window that had the keyboard when the box last opened.
    QPointer<QWidget> ownerFocus;
    // The answer field's text and selection then, given back with the keyboard: the window
    // system's activation going back and forth while the box is open (a click on the window)
    // can drop the selection.
    struct FieldState {
        QString text;
        int selectionStart = -1;
        int selectionLength = 0;
        int cursor = 0;
    };
    FieldState ownerField;
    // Ends the wait in show() when the box is closed.
    std::function<void()> closed;
    // Takes the answered box down when no key has reached it for a while.
    QTimer handOver;
    QElapsedTimer handOverStarted;
    QTimer frontCheck;
    // How many checks in a row found the open box without the keyboard after a click.
    int frontMisses = 0;
    // The open box is being shown again, not answered.
    bool showingAgain = false;
    bool holdingKeys = false;
    struct HeldKey {
        QPointer<QObject> target;
        std::unique_ptr<QKeyEvent> event;
    };
    std::vector<HeldKey> heldKeys;
};
