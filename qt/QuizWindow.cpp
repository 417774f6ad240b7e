#include "QuizWindow.h"

#include "ButtonAccessible.h"
#include "ClickRoutes.h"
#include "EntryField.h"
#include "EntryFieldAccessible.h"
#include "FormBuilder.h"
#include "FormDescription.h"
#include "QtCompose.h"
#include "QtUpperCase.h"
#include "Startup.h"
#include "Text.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// Screen readers meet the quiz window as a window (a frame) named by its caption, not as a
// plain container: their command that reads the title then says it.
QAccessibleInterface* accessibleForQuizWindow(const QString& className, QObject* object) {
    if (className == QLatin1String("QuizWindow") && object->isWidgetType()) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    return nullptr;
}

// The window as a frame, the answer field with its whole text (see EntryFieldAccessible), and
// buttons pressed when the press is made (see ButtonAccessible).
void installAccessibleFactories() {
    static const bool installed = (QAccessible::installFactory(accessibleForQuizWindow),
                                   QAccessible::installFactory(accessibleForEntryField),
                                   QAccessible::installFactory(accessibleForQuizButton), true);
    Q_UNUSED(installed);
}

} // namespace

QuizWindow::QuizWindow()
    // The factories are in place before the controls are made, since any of them can make the
    // toolkit ask for the window's accessible object (which it then keeps).
    : controls((installAccessibleFactories(), buildForm(*this, form1Description))),
      text1(static_cast<EntryField*>(controls.value(QStringLiteral("Text1")))),
      messages(
          *this, [this] { return waitingForVerdict(); },
          [this] { std::exchange(verdict, {}).resume(); }),
      form(*this, qtUpperCase, qtCompose) {
    // While a procedure waits for a box's answer no other may start: a button can still be
    // pressed without the mouse (by a screen reader's action, or from code), and such a press is
    // ignored like a click on the blocked window.
    for (const ClickRoute& route : clickRoutes) {
        auto* button = static_cast<QPushButton*>(controls.value(QString::fromLatin1(route.button)));
        connect(button, &QPushButton::clicked, this, [this, route] {
            run([this, route] {
                // Said when the field takes the focus, so set before the procedure moves it.
                if (route.puzzle) {
                    chosenPuzzle = route.puzzle;
                    fieldLeftSinceChoice = false;
                    describeEntry();
                }
                return (form.*route.procedure)();
            });
        });
    }
    // Every change of the field, typed or set by the program, arrives synchronously. A change
    // is never dropped, even while a box is open, so that the rules' copy of the entry always
    // matches the field; what would change the field then (keys, input methods) is kept from
    // it by the box instead.
    connect(text1, &QLineEdit::textChanged, this, [this] { form.Text1_Change(); });
    connect(text1, &EntryField::keyPressed, this, [this](std::int16_t keyAscii) {
        run([this, &keyAscii] { return form.Text1_KeyPress(keyAscii); });
    });

    // The chosen picture's words are said once, as the field takes the focus from the button;
    // the field is described by the number alone from its next return on. That description is
    // set as the field takes the focus, before the toolkit tells screen readers of the focus:
    // a change told while the field has their attention would be read out on its own.
    connect(text1, &EntryField::focusLost, this,
            [this] { fieldLeftSinceChoice = chosenPuzzle != 0; });
    connect(text1, &EntryField::focusTaken, this, [this] { describeEntry(); });

    // The message box is built when the answer field first takes the keyboard: no verdict can
    // come before that, and a window that is only looked at never needs the box.
    connect(
        text1, &EntryField::focusTaken, this,
        [this] { QTimer::singleShot(0, this, [this] { messages.prepare(); }); },
        Qt::SingleShotConnection);

    // The toolkit's Russian texts are loaded when the field's context menu first needs them.
    connect(text1, &EntryField::contextMenuWanted, this, [] { installToolkitTexts(); });

    // The window opens with the focus on the first stop of the tab order.
    controls.value(QStringLiteral("Picture1"))->setFocus();
}

// The field still tells of its focus as the window, hidden as it goes, takes it away: by then
// nothing of the window's may answer.
QuizWindow::~QuizWindow() { disconnect(text1, nullptr, this, nullptr); }

// Deferred work waits until the first frame is painted and the window manager's activation has
// been drawn too (the focus frame on the first picture), so that it delays neither; where nothing
// activates the window, it starts half a second after the first paint.
void QuizWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!painted) {
        painted = true;
        QTimer::singleShot(500, this, &QuizWindow::settle);
        settleWhenActive();
    }
}

void QuizWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        settleWhenActive();
    }
}

void QuizWindow::settleWhenActive() {
    if (painted && !settled && isActiveWindow()) {
        QTimer::singleShot(20, this, &QuizWindow::settle);
    }
}

void QuizWindow::settle() {
    if (settled) {
        return;
    }
    settled = true;
    emit settledOnScreen();
}

void QuizWindow::describeEntry() {
    if (chosenPuzzle) {
        const QString description =
            toQString(chosenPuzzleDescription(chosenPuzzle, !fieldLeftSinceChoice));
        if (text1->accessibleDescription() != description) {
            text1->setAccessibleDescription(description);
        }
    }
}

std::u16string QuizWindow::getEntryText() const { return text1->text().toStdU16String(); }

void QuizWindow::setEntryText(const std::u16string& text) { text1->setText(toQString(text)); }

void QuizWindow::focusEntry() { text1->setFocus(Qt::OtherFocusReason); }

template <typename Call> void QuizWindow::run(Call call) {
    if (!waitingForVerdict()) {
        running = call();
    }
}

MessageAnswer QuizWindow::showMessage(const std::u16string& prompt) {
    messages.show(toQString(prompt));
    return MessageAnswer(verdict);
}
