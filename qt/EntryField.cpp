#include "EntryField.h"

#include <QKeyEvent>
#include <QValidator>

#include <algorithm>

namespace {

constexpr int carriageReturn = 13;

// Keeps the field one line: text put in with a line break in it (pasted, dropped, committed by
// an input method) keeps its first line only, as a single-line field does on Windows. What was
// put in is what differs from the text before, which holds no line break.
class FirstLineOnly : public QValidator {
public:
    explicit FirstLineOnly(QLineEdit& field) : QValidator(&field) {
        // Also the program's own changes, which the line edit does not validate.
        connect(&field, &QLineEdit::textChanged, this,
                [this](const QString& text) { before = text; });
    }

    State validate(QString& input, int& position) const override {
        const qsizetype common = std::min(input.size(), before.size());
        qsizetype start = 0;
        while (start < common && input[start] == before[start]) {
            ++start;
        }
        qsizetype kept = 0;
        while (kept < common - start &&
               input[input.size() - 1 - kept] == before[before.size() - 1 - kept]) {
            ++kept;
        }
        const qsizetype end = input.size() - kept;
        for (qsizetype i = start; i < end; ++i) {
            if (input[i] == u'\n' || input[i] == u'\r') {
                input.remove(i, end - i);
                position = int(i);
                break;
            }
        }
        return Acceptable;
    }

private:
    QString before;
};

} // namespace

EntryField::EntryField(QWidget* parent) : QLineEdit(parent) {
    setValidator(new FirstLineOnly(*this));
}

int EntryField::characterCode(const QKeyEvent& event) {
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
    if (code == carriageReturn) {
        // The line edit leaves Enter to the window, for a dialog's default button; here it has
        // done its work in the field (the check), and the box it may have opened takes the
        // window's keys.
        event->accept();
    }
}

bool EntryField::event(QEvent* event) {
    // The line edit drops its selection when its window is activated and it lacks the keyboard
    // a moment later, as when a click on the window makes it active while a box is open and the
    // box takes the keyboard back. The field keeps its selection whichever window is active, as
    // a platform's edit control does; activation is otherwise a widget's.
    if (event->type() == QEvent::WindowActivate) {
        return QWidget::event(event);
    }
    return QLineEdit::event(event);
}

void EntryField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focusTaken();
}

void EntryField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusLost();
}

void EntryField::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuWanted();
    QLineEdit::contextMenuEvent(event);
}
