#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

class MessageBox;

// One message box of the quiz and the timers that serve it. Each timer runs only in one state of
// its box and stops when the box leaves that state, so that nothing started for one message acts
// on another. None of them gives the box the keyboard: it asks for it when it is shown and when
// the player comes back to its window, both at the player's own input.
class VerdictBox : public QMessageBox {
public:
    enum class State { Hidden, Open, Answered };

    VerdictBox(MessageBox& boxes, QWidget& owner);

    // Not through winId(): that marks the box as a native widget, and the toolkit then gives
    // every control of the owner window, the box's siblings, a native window of its own too;
    // keys would then reach the window of a clicked button instead of the answer field.
    void createNativeWindow() { create(); }

    State state = State::Hidden;
    // Due to go at the next update request of its window.
    bool hideAtUpdate = false;
    // The window system has given it the keyboard since it was last shown.
    bool heldKeyboard = false;

    // Shown for a message: it comes to the front and asks for the keyboard.
    void opened();
    void answered();
    void hidden();
    // Answered and left on screen until the next holder of the keyboard is active: at most
    // `longestMs`, and `quietMs` after the last key that reached it, if given.
    void waitForHandOver(int longestMs, int quietMs = 0);
    // A key came through the answered box: it stays while they do.
    void keyPassed();
    // Hidden when its window next asks to be painted: on Wayland that is when no frame callback
    // of the window is being handled, and hiding a window while one is can crash the toolkit.
    void goAtNextUpdate();
    // The player made the window active while the box is open: the box comes to the front with
    // the keyboard again.
    void keepInFront();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Raises the box and asks for the keyboard for it, the toolkit's as well as the window
    // system's.
    void bringForward();
    void stopTimers();
    void showAgainIfBehind();
    void fitTitle();
    void placeOverOwner();

    QWidget& owner;
    // After the player made the window active over the open box: whether the box holds the
    // keyboard again (see keepInFront).
    QTimer frontCheck;
    // How many checks in a row found the open box without the keyboard after a click.
    int frontMisses = 0;
    // The answered box's last moment on screen (see waitForHandOver and goAtNextUpdate).
    QTimer handOver;
    QElapsedTimer handOverStarted;
    int handOverLongestMs = 0;
    int handOverQuietMs = 0;
};
