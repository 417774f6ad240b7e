#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QKeyEvent;
class QWidget;
class VerdictBox;

// The one kind of message box the quiz shows: titled "tamlo", with the warning icon and a single
// OK button, modal to its owner window. A box is built once and shown again for each message, so
// a verdict appears without the cost of building a dialog.
//
// show() returns at once; the procedure that showed the box waits for its answer (see Procedure)
// and is resumed by `answered` from the event that answers it, so that whatever the user does
// next is handled after the procedure has finished, in the order it was done.
//
// Modality is kept here rather than by the toolkit, for the keyboard's sake: the toolkit drops
// every key that reaches a blocked window, and keys typed before the window manager has moved
// the focus to a new box (or back from a closed one) reach the wrong window. Here, while a
// procedure waits the window takes no mouse input and its keys go to the open box; once no
// procedure waits, keys that still reach an answered box go to the window's focus as it is when
// each key arrives. Nothing typed is lost or applied twice, and the box's coming and going never
// moves the window's focus: only the player's keys and the procedures do.
//
// A box asks for the keyboard when it opens and when the player makes the window active while
// it is open, never later by itself.
//
// A message that follows another at once (the results come in two) opens in the second box while
// the answered one is still on screen; the answered one goes once the new one holds the keyboard.
// The window is never active in between, so a screen reader says nothing between the two
// messages, and reads the second in full as a new box.
class MessageBox : public QObject {
public:
    // `procedureWaiting` tells whether a procedure of the window waits for a box's answer: while
    // it does, the window takes no input. `answered` resumes that procedure.
    MessageBox(QWidget& owner, std::function<bool()> procedureWaiting,
               std::function<void()> answered);

    // Opens a box with the prompt; the box is answered by OK, Enter, Escape or the close box.
    void show(const QString& prompt);
    // Builds the box ahead of its first use.
    void prepare();

    // Called by a box: it was answered, or the window system is ready for it to go.
    void answer(VerdictBox& box);
    void hideNow(VerdictBox& box);

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    // The event filter, one handler a kind of event; each returns whether the event ends here.
    bool onUpdateRequest(QObject* target);
    bool onClose(VerdictBox& box, QEvent* event);
    void onActivate(QObject* target, VerdictBox* box);
    bool onKey(QWidget& target, QKeyEvent& key);
    bool onInputMethod(QWidget& target, QEvent* event);
    bool onBlockedInput(QWidget& target, QEvent* event);

    VerdictBox* makeBox();
    VerdictBox* boxOf(const QObject* object) const;
    // A box not on screen for the next message, made if need be.
    VerdictBox& freeBox();
    void setControlsTakeMouse(bool take);
    // No message followed the answered one: the keyboard goes back to the window, and the box
    // goes once the window holds it.
    void handBack();
    void takeDownAnswered();

    QWidget& owner;
    std::function<bool()> procedureWaiting;
    std::function<void()> answered;
    // The box shown for the first message and the one for a message that follows at once.
    std::array<VerdictBox*, 2> boxes{};
    // The box waiting for its answer, if any.
    VerdictBox* open = nullptr;
};
