#include "QuizWindow.h"
#include "Startup.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

const QString praise = QStringLiteral("Вы умны не по годам!");
const QString rebuke = QStringLiteral("Смени мозги!");

// The quiz window, shown and active, with every box it shows recorded as it is shown. A test's
// act on a box runs from the event loop once the box is on screen, so that the same test holds
// whether the box's procedure waits inside the call that showed it or not.
class Quiz : public QObject {
public:
    QuizWindow window;
    QStringList shown;
    QMessageBox* lastBox = nullptr;
    // Runs once for each box shown, while it is open.
    std::function<void(QMessageBox&)> onBox;

    Quiz() {
        qApp->installEventFilter(this);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            qWarning("the window did not become active");
        }
    }
    QLineEdit* text1() const {
        return static_cast<QLineEdit*>(window.control(QStringLiteral("Text1")));
    }
    QPushButton* button(const char* name) const {
        return static_cast<QPushButton*>(window.control(QString::fromLatin1(name)));
    }
    // Picks puzzle 5 and types a word into the field.
    void enter(const QString& word) {
        button("Command5")->click();
        text1()->setText(word);
    }
    // Enter in the field, as the window system delivers it.
    void pressEnter() { QTest::keyClick(text1(), Qt::Key_Return); }
    bool boxOnScreen() const {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(top) && top->isVisible()) {
                return true;
            }
        }
        return false;
    }
    // The name of the window's control that has (or, the window inactive, will have) the focus.
    QString focusName() const {
        for (const char* name :
             {"Picture1", "Text1", "Command1", "Command2", "Command3", "Command9"}) {
            if (window.focusWidget() == window.control(QString::fromLatin1(name))) {
                return QString::fromLatin1(name);
            }
        }
        return window.focusWidget() ? QStringLiteral("another control") : QStringLiteral("none");
    }
    // A button pressed as a screen reader presses it: its accessible press action.
    void pressAccessibly(const char* name) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(this->button(name));
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Nothing on screen but the window, and it holds the keyboard.
    bool idle() const { return !boxOnScreen() && QApplication::activeWindow() == &window; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(object);
        if (box && event->type() == QEvent::Show && !event->spontaneous()) {
            shown << box->text();
            lastBox = box;
            if (onBox) {
                QTimer::singleShot(0, box, [this, box] {
                    // A copy: the act may replace itself.
                    if (const auto act = onBox) {
                        act(*box);
                    }
                });
            }
        }
        return false;
    }
};

// A key posted as the window system queues it for a control: after whatever was posted before.
void postKey(QObject* to, Qt::Key key, const QString& text = {}) {
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

void postKeys(QObject* to, const QString& keys) {
    for (const QChar key : keys) {
        if (key == u'\t') {
            postKey(to, Qt::Key_Tab);
        } else if (key == u' ') {
            postKey(to, Qt::Key_Space, QStringLiteral(" "));
        } else {
            postKey(to, Qt::Key(key.toUpper().unicode()), QString(key));
        }
    }
}

// The Enter that answers a box, typed into the box.
void postAnswer(QMessageBox& box) {
    postKey(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return, QStringLiteral("\r"));
}

// The results shown and both boxes answered: the first as soon as it is shown, the second with
// Enter on its OK once it is on screen; `then` runs right after that Enter, with both boxes.
void answerBothResults(Quiz& quiz, std::function<void(QMessageBox&, QMessageBox&)> then) {
    QMessageBox* first = nullptr;
    bool done = false;
    quiz.onBox = [&](QMessageBox& box) {
        if (!first) {
            first = &box;
            postAnswer(box);
            return;
        }
        quiz.onBox = nullptr;
        QWidget* ok = box.focusWidget() ? box.focusWidget() : &box;
        QTest::keyClick(ok, Qt::Key_Return);
        then(*first, box);
        done = true;
    };
    // The act holds this call's locals: it goes with them, whether or not both boxes came.
    const auto forget = qScopeGuard([&quiz] { quiz.onBox = nullptr; });
    quiz.button("Command9")->click();
    QTRY_VERIFY(done);
    QCOMPARE(quiz.shown.size(), 2);
}

void postCommit(QObject* to, const QString& text) {
    auto* commit = new QInputMethodEvent;
    commit->setCommitString(text);
    QCoreApplication::postEvent(to, commit);
}

// Selects the field's text as a user does from its end leftwards: the cursor at the start.
void selectLeftwards(QLineEdit& field) {
    field.setCursorPosition(int(field.text().size()));
    field.cursorBackward(true, int(field.text().size()));
}

} // namespace

// The answering Enter and what the user does next, in one batch of input: whatever comes after
// the answer is handled after the procedure that showed the box has finished, in the order it
// came, and none of it is lost or applied twice.
class TestVerdicts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(); }

    // A letter that an input method commits just after the Enter that answers a rebuke comes
    // after the emptying of the field, not before it.
    void commitAfterRebuke_data() {
        QTest::addColumn<bool>("toBox");
        QTest::newRow("committed to the field") << false;
        QTest::newRow("committed to the answered box") << true;
    }
    void commitAfterRebuke() {
        QFETCH(bool, toBox);
        Quiz quiz;
        quiz.enter(QStringLiteral("мони"));
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            postAnswer(box);
            postCommit(toBox ? static_cast<QObject*>(box.focusWidget()) : quiz.text1(),
                       QStringLiteral("ж"));
        };
        quiz.pressEnter();
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, QStringList{rebuke});
        QCOMPARE(quiz.text1()->text(), QStringLiteral("ж"));
    }

    // Letters typed after the answer keep their order, also when the window system delivers
    // one of them while the verdict is being carried out.
    void lettersKeepTheirOrder() {
        Quiz quiz;
        quiz.enter(QStringLiteral("мони"));
        QMetaObject::Connection emptied;
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            postAnswer(box);
            postKey(quiz.text1(), Qt::Key_A, QStringLiteral("a"));
            // The next key comes from the window system as the rebuke empties the field.
            emptied = connect(quiz.text1(), &QLineEdit::textChanged, quiz.text1(), [&] {
                disconnect(emptied);
                QTimer::singleShot(0, quiz.text1(), [&] {
                    QTest::keyClick(quiz.window.windowHandle(), Qt::Key_B, Qt::NoModifier);
                });
            });
        };
        quiz.pressEnter();
        QTRY_COMPARE(quiz.text1()->text(), QStringLiteral("ab"));
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, QStringList{rebuke});
    }

    // A press of «Результат» from code right after the Enter that answers a praise runs once
    // the praise is counted, and its boxes are answered one at a time by the keys that follow.
    void resultsPressedAfterPraise() {
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        int boxes = 0;
        quiz.onBox = [&](QMessageBox& box) {
            if (++boxes == 1) {
                postAnswer(box);
                QMetaObject::invokeMethod(quiz.button("Command9"), "click", Qt::QueuedConnection);
            } else {
                postAnswer(box);
            }
        };
        quiz.pressEnter();
        QTRY_COMPARE(quiz.shown.size(), 3);
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, (QStringList{praise, QStringLiteral("Правильных ответов:  1"),
                                          QStringLiteral("Неправильных ответов:  0")}));
        // The keyboard works again: the answer is still right.
        quiz.onBox = [&](QMessageBox& box) { postAnswer(box); };
        quiz.pressEnter();
        QTRY_COMPARE(quiz.shown.size(), 4);
        QCOMPARE(quiz.shown.last(), praise);
    }

    // The window system minimising a box (as window managers do with a window's transient when
    // the window is minimised) is no answer: the next results box waits for the first's.
    void minimisedIsNoAnswer() {
        Quiz quiz;
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            box.setWindowState(Qt::WindowMinimized);
        };
        quiz.button("Command9")->click();
        QTest::qWait(200);
        QCOMPARE(quiz.shown, QStringList{QStringLiteral("Правильных ответов:  0")});
        // The box is still the one that takes the window's keys.
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            postAnswer(box);
        };
        QTest::keyClick(quiz.window.windowHandle(), Qt::Key_Return);
        QTRY_COMPARE(quiz.shown.size(), 2);
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown.last(), QStringLiteral("Неправильных ответов:  0"));
    }

    // A selection made leftwards in the field keeps its direction through a box, also when a
    // click on the window made the window active while the box was open.
    void selectionKeepsItsDirection() {
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        selectLeftwards(*quiz.text1());
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            // Once the box holds the keyboard, a click on the window: the window manager makes
            // the window active, and the box takes the keyboard back.
            QVERIFY(QTest::qWaitFor([&] { return box.isActiveWindow(); }));
            QApplication::setActiveWindow(&quiz.window);
            QTest::qWait(50);
            postAnswer(box);
        };
        quiz.pressEnter();
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, QStringList{praise});
        QCOMPARE(quiz.text1()->selectedText(), QStringLiteral("монитор"));
        QCOMPARE(quiz.text1()->cursorPosition(), 0);
    }

    // The field keeps its selection whichever window is active: the window manager carrying
    // out a box's activation late, after the keyboard came back to the window, drops nothing.
    void selectionSurvivesLateActivation() {
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        quiz.text1()->selectAll();
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            postAnswer(box);
        };
        quiz.pressEnter();
        QTRY_VERIFY(quiz.idle());
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QApplication::setActiveWindow(&quiz.window);
        QApplication::setActiveWindow(&elsewhere);
        QTest::qWait(50);
        QApplication::setActiveWindow(&quiz.window);
        QCOMPARE(quiz.text1()->selectedText(), QStringLiteral("монитор"));
        // So Backspace removes the whole answer.
        QTest::keyClick(quiz.text1(), Qt::Key_Backspace);
        QCOMPARE(quiz.text1()->text(), QString());
    }

    // A results box answered as soon as it is shown leaves the box before it on screen until
    // the window holds the keyboard again: the window system's keys may still reach the
    // program through that box.
    void answeredBoxGoesWithTheKeyboard() {
        Quiz quiz;
        bool firstVisibleAfterSecondAnswer = false;
        answerBothResults(quiz, [&](QMessageBox& first, QMessageBox& second) {
            firstVisibleAfterSecondAnswer = &first != &second && first.isVisible();
        });
        QTRY_VERIFY(quiz.idle());
        QVERIFY(firstVisibleAfterSecondAnswer);
    }

    // A window manager asked to give the window the keyboard may give it to a box of the
    // window's still on screen instead: the older of two answered boxes where it is still
    // there (whether it is depends on how soon the toolkit hid it), else the one just answered.
    // The box given it going, the keyboard comes back to the window, also while the other
    // answered box is still there.
    void keyboardComesBackFromAnAnsweredBox() {
        Quiz quiz;
        answerBothResults(quiz, [](QMessageBox& first, QMessageBox& second) {
            QApplication::setActiveWindow(&first != &second && first.isVisible() ? &first
                                                                                 : &second);
        });
        QTRY_VERIFY(quiz.idle());
    }

    // Keys that reach a box after it was answered (typed before the window system moved the
    // keyboard back to the window) go to the window's focus as it is when each arrives: a Tab
    // moves it on, and what follows goes where the Tab moved it. The box going afterwards moves
    // the focus nowhere.
    void keysAfterTheAnswerFollowTheFocus_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("focus");
        QTest::newRow("Tab, a letter") << "\tx" << QStringLiteral("монитор") << "Command1";
        QTest::newRow("Tab, Space") << "\t " << QString() << "Text1";
        QTest::newRow("Tab, Tab") << "\t\t" << QStringLiteral("монитор") << "Command2";
        QTest::newRow("a letter") << "x" << QStringLiteral("мониторx") << "Text1";
    }
    void keysAfterTheAnswerFollowTheFocus() {
        QFETCH(QString, keys);
        QFETCH(QString, field);
        QFETCH(QString, focus);
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        quiz.text1()->end(false);
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            QWidget* boxKeys = box.focusWidget() ? box.focusWidget() : &box;
            postAnswer(box);
            postKeys(boxKeys, keys);
        };
        quiz.pressEnter();
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, QStringList{praise});
        QCOMPARE(quiz.text1()->text(), field);
        QCOMPARE(quiz.focusName(), focus);
        QCOMPARE(QApplication::focusWidget(), quiz.window.focusWidget());
    }

    // A Tab typed in the window once it holds the keyboard again, while the answered box is
    // still on screen, is not undone when the box goes.
    void tabBeforeTheBoxGoesStays() {
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
            // Answered: the window holds the keyboard (or is about to), the box not gone yet.
            QVERIFY(box.isVisible());
            QTest::keyClick(quiz.text1(), Qt::Key_Tab);
        };
        quiz.pressEnter();
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.focusName(), QStringLiteral("Command1"));
    }

    // A press by a screen reader (the button's accessible press action) is decided when it is
    // made, like a click: refused while a box waits for its answer, carried out before the
    // input that follows it otherwise.
    void accessiblePressDecidedWhenMade_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<bool>("whileBoxOpen");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("a number, box open")
            << QByteArray("Command3") << true << QStringLiteral("монитор") << QStringList{praise};
        QTest::newRow("results, box open")
            << QByteArray("Command9") << true << QStringLiteral("монитор") << QStringList{praise};
        // Puzzle 3 is chosen and the field emptied before the Enter after it is checked.
        QTest::newRow("a number, then Enter")
            << QByteArray("Command3") << false << QString() << QStringList{rebuke};
    }
    void accessiblePressDecidedWhenMade() {
        QFETCH(QByteArray, button);
        QFETCH(bool, whileBoxOpen);
        QFETCH(QString, field);
        QFETCH(QStringList, shown);
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        if (whileBoxOpen) {
            quiz.onBox = [&](QMessageBox& box) {
                quiz.onBox = nullptr;
                quiz.pressAccessibly(button.constData());
                postAnswer(box);
            };
            quiz.pressEnter();
        } else {
            quiz.onBox = [&](QMessageBox& box) { postAnswer(box); };
            quiz.text1()->setFocus();
            quiz.pressAccessibly(button.constData());
            postKey(quiz.text1(), Qt::Key_Return, QStringLiteral("\r"));
        }
        QTRY_VERIFY(quiz.idle());
        // Whatever the press would have done later has had time to happen.
        QTest::qWait(300);
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, shown);
        QCOMPARE(quiz.text1()->text(), field);
    }

    // A box that opens while another program holds the keyboard (a screen reader pressing
    // «Результат» from elsewhere) leaves the window's focus where it was: on the field, not on
    // a control that had it when an earlier box opened.
    void boxOpenedWhileInactiveKeepsTheFocus() {
        Quiz quiz;
        quiz.onBox = [&](QMessageBox& box) { postAnswer(box); };
        quiz.button("Command9")->setFocus();
        QTest::keyClick(quiz.button("Command9"), Qt::Key_Space);
        QTRY_COMPARE(quiz.shown.size(), 2);
        QTRY_VERIFY(quiz.idle());
        quiz.text1()->setFocus();
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
        quiz.pressAccessibly("Command9");
        QTRY_COMPARE(quiz.shown.size(), 4);
        QTRY_VERIFY(!quiz.boxOnScreen());
        QApplication::setActiveWindow(&quiz.window);
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.focusName(), QStringLiteral("Text1"));
    }

    // Once the player has gone to another program, the open box does not take the keyboard
    // back by itself: it asked for it when it opened.
    void boxDoesNotTakeTheKeyboardBack() {
        Quiz quiz;
        quiz.enter(QStringLiteral("монитор"));
        QWidget elsewhere;
        elsewhere.show();
        QMessageBox* open = nullptr;
        quiz.onBox = [&](QMessageBox& box) {
            quiz.onBox = nullptr;
            open = &box;
            // Asked of the window system, after whatever the box asked of it when it opened.
            elsewhere.activateWindow();
        };
        quiz.pressEnter();
        QTRY_VERIFY(open);
        QTRY_COMPARE(QApplication::activeWindow(), &elsewhere);
        // Longer than any wait of the box's own.
        QTest::qWait(700);
        QCOMPARE(QApplication::activeWindow(), &elsewhere);
        // Back in the window, the box comes to the front with the keyboard.
        QApplication::setActiveWindow(&quiz.window);
        QTRY_COMPARE(QApplication::activeWindow(), open);
        postAnswer(*open);
        QTRY_VERIFY(quiz.idle());
        QCOMPARE(quiz.shown, QStringList{praise});
    }

    // A window that goes while a procedure waits for its box takes the procedure and the box with
    // it (the sanitizer build's leak check sees anything left).
    void windowGoesWhileBoxOpen() {
        auto quiz = std::make_unique<Quiz>();
        quiz->button("Command9")->click();
        QTRY_VERIFY(quiz->boxOnScreen());
        quiz.reset();
        for (QWidget* top : QApplication::topLevelWidgets()) {
            QVERIFY(!qobject_cast<QMessageBox*>(top));
        }
    }
};

QTEST_MAIN(TestVerdicts)
#include "test_verdicts.moc"
