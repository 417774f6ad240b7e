#pragma once

// (The rules' coroutine header is more than the toolkit's moc can read; it needs none of it.)
#ifndef Q_MOC_RUN
#include "Form1.h"
#include "QuizView.h"
#endif
#include "MessageBox.h"

#include <QHash>
#include <QWidget>

class EntryField;

// The quiz window: the controls of the form description, each routed event calling one
// procedure of Form1, and the window operations those procedures ask for.
class QuizWindow : public QWidget, private QuizView {
    Q_OBJECT

public:
    QuizWindow();
    ~QuizWindow() override;

    // A control by its name in the form description ("Command5", "Text1", ...).
    QWidget* control(const QString& name) const { return controls.value(name); }

signals:
    // The window is on screen, painted and active (or has been painted for a while where
    // nothing activates it). Work that can wait for that goes here.
    void settledOnScreen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    std::u16string getEntryText() const override;
    void setEntryText(const std::u16string& text) override;
    void focusEntry() override;
    MessageAnswer showMessage(const std::u16string& prompt) override;

    // Runs a procedure of the rules for an event, unless one is waiting for a box's answer.
    template <typename Call> void run(Call call);
    // Whether a procedure waits for a box's answer: the window then takes no input, by any way.
    bool waitingForVerdict() const { return !running.ended(); }

    QHash<QString, QWidget*> controls;
    EntryField* text1;
    MessageBox messages;
    // The procedure that last ran, kept while it waits, and where it waits.
    Procedure running;
    std::coroutine_handle<> verdict;
    // The puzzle a numbered button chose (0 before any), and whether the field has lost the
    // keyboard since then: see chosenPuzzleDescription.
    int chosenPuzzle = 0;
    bool fieldLeftSinceChoice = false;
    void describeEntry();

    void settleWhenActive();
    void settle();

    Form1 form;
    bool painted = false;
    bool settled = false;
};
