#include "EntryField.h"

#include <QKeyEvent>

int EntryField::characterCode(const QKeyEvent& event) {
    constexpr int carriageReturn = 13;
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return carriageReturn;
    }
    // Ctrl with a letter gives that letter's control code (Ctrl+M is a carriage return),
    // whatever text the platform attaches to the event.
    const auto mods = event.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z) {
        return key - Qt::Key_A + 1;
    }
    const QString text = event.text();
    if (!text.isEmpty()) {
        return text.front().unicode();
    }
    return -1;
}

void EntryField::keyPressEvent(QKeyEvent* event) {
    const int code = characterCode(*event);
    if (code >= 0) {
        emit keyPressed(static_cast<std::int16_t>(code));
    }
    QLineEdit::keyPressEvent(event);
}

void EntryField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focusTaken();
}

void EntryField::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuWanted();
    QLineEdit::contextMenuEvent(event);
}
