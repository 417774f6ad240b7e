#pragma once

#include <QLineEdit>

#include <cstdint>

// The answer field: a line edit that reports every character key, with its character code,
// before it handles the key itself.
class EntryField : public QLineEdit {
    Q_OBJECT

public:
    explicit EntryField(QWidget* parent = nullptr);

    // The 16-bit character code a key event produces, or -1 for a key that produces none.
    // Return, keypad Enter and Ctrl+M all give 13.
    static int characterCode(const QKeyEvent& event);

signals:
    // Emitted for each character key, before the field handles it as it came.
    void keyPressed(std::int16_t keyAscii);
    // Emitted when the field takes the keyboard focus.
    void focusTaken();
    // Emitted when the field loses the keyboard focus.
    void focusLost();
    // Emitted just before the field's context menu is built.
    void contextMenuWanted();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
};
