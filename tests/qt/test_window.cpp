#include "BoxWatcher.h"
#include "ClickRoutes.h"
#include "DecodedPicture.h"
#include "EntryField.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Ways of reaching the window other than the mouse and the keys.
enum class Reach { CodePress, AccessiblePress, InputMethod };

const QString praise = QStringLiteral("Вы умны не по годам!");
const QString rebuke = QStringLiteral("Смени мозги!");

// A freshly opened quiz window, shown and active, as the user first sees it.
struct OpenWindow {
    QuizWindow window;
    OpenWindow() {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window)) {
            qWarning("the window did not become active");
        }
    }
    QWidget* operator[](const char* name) const {
        return window.control(QString::fromLatin1(name));
    }
    QLineEdit* text1() const { return static_cast<QLineEdit*>((*this)["Text1"]); }
    // A click as the window system delivers it: at the middle of the control, to whatever is
    // on top there, and not at all while a modal box blocks the window.
    void click(const char* name) const {
        QWidget* control = (*this)[name];
        const QPoint centre = control->mapTo(&window, control->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, centre);
    }
    // After a message box closes, the window system hands the activation back to the window.
    // (A procedure that shows a box waits for it without holding up the caller: settled, every
    // box it showed has been answered and has gone.)
    void settle() const {
        const auto boxOnScreen = [] {
            const QWidgetList tops = QApplication::topLevelWidgets();
            return std::any_of(tops.begin(), tops.end(), [](const QWidget* top) {
                return qobject_cast<const QMessageBox*>(top) && top->isVisible();
            });
        };
        if (!QTest::qWaitFor(
                [&] { return !boxOnScreen() && QApplication::activeWindow() == &window; }, 5000)) {
            qWarning("the window did not get the activation back");
        }
    }
    // A key as the window system delivers it: to whichever control has the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) const {
        settle();
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    }
    // Typing, one key a character; QTest::keyClicks knows Latin-1 keys only.
    void type(const QString& text) const {
        settle();
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(),
                                Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
    }
};

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        configureApplication();
        setWindowIcon();
    }

    // Every control where the form puts it, in pixels, and of the right kind.
    void geometry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<QString>("kind");
        const struct {
            const char* name;
            int x, y, w, h;
            const char* kind;
        } rows[] = {
            {"Picture1", 48, 40, 201, 89, "PictureBox"},
            {"Text1", 352, 392, 249, 33, "EntryField"},
            {"Label1", 24, 72, 9, 17, "QLabel"},
            {"Label2", 360, 344, 233, 25, "QLabel"},
            {"Command1", 296, 296, 33, 25, "QPushButton"},
            {"Command2", 344, 296, 33, 25, "QPushButton"},
            {"Command3", 392, 296, 33, 25, "QPushButton"},
            {"Command4", 440, 296, 33, 25, "QPushButton"},
            {"Command5", 488, 296, 33, 25, "QPushButton"},
            {"Command6", 536, 296, 33, 25, "QPushButton"},
            {"Command7", 584, 296, 33, 25, "QPushButton"},
            {"Command8", 632, 296, 33, 25, "QPushButton"},
            {"Command9", 416, 456, 153, 33, "QPushButton"},
            {"Picture2", 48, 152, 201, 105, "PictureBox"},
            {"Label3", 24, 192, 9, 17, "QLabel"},
            {"Picture3", 48, 272, 201, 105, "PictureBox"},
            {"Picture4", 48, 400, 201, 97, "PictureBox"},
            {"Label4", 24, 304, 17, 17, "QLabel"},
            {"Label5", 24, 432, 17, 17, "QLabel"},
            {"Picture5", 296, 40, 201, 89, "PictureBox"},
            {"Picture6", 296, 160, 201, 89, "PictureBox"},
            {"Label6", 272, 72, 17, 17, "QLabel"},
            {"Label7", 272, 192, 17, 17, "QLabel"},
            {"Picture7", 536, 40, 185, 89, "PictureBox"},
            {"Picture8", 520, 152, 201, 89, "PictureBox"},
            {"Label8", 512, 80, 17, 17, "QLabel"},
            {"Label9", 504, 192, 17, 17, "QLabel"},
            {"Label10", 680, 488, 41, 17, "QLabel"},
        };
        for (const auto& r : rows) {
            QTest::newRow(r.name) << r.name << QRect(r.x, r.y, r.w, r.h) << r.kind;
        }
    }
    void geometry() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(QString, kind);
        OpenWindow w;
        QWidget* control = w.window.control(name);
        QVERIFY(control);
        QCOMPARE(control->geometry(), rect);
        QCOMPARE(control->metaObject()->className(), kind);
        QVERIFY(control->isVisible() && control->isEnabled());
        QVERIFY(w.window.rect().contains(rect));
    }

    void window() {
        OpenWindow w;
        QCOMPARE(w.window.windowTitle(), QStringLiteral("Кумбры"));
        QCOMPARE(w.window.size(), QSize(723, 508));
        QCOMPARE(w.window.minimumSize(), w.window.maximumSize()); // fixed size
        qsizetype controls = 0;
        for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            controls += !child->isWindow(); // the message box is a child window, not a control
        }
        QCOMPARE(controls, 28);
        // The window icon, at each size a window manager asks for, is the committed drawing.
        for (int size : {16, 32, 48, 64}) {
            const QImage drawn(QStringLiteral(ICON_DIR "/kumbry-%1.png").arg(size));
            QCOMPARE(w.window.windowIcon().availableSizes().contains(QSize(size, size)), true);
            QCOMPARE(w.window.windowIcon()
                         .pixmap(QSize(size, size), 1.0)
                         .toImage()
                         .convertToFormat(QImage::Format_ARGB32),
                     drawn.convertToFormat(QImage::Format_ARGB32));
        }
        // Where Label9 reaches into Picture8, the picture box covers it.
        QCOMPARE(w.window.childAt(520, 200), w["Picture8"]);
        QCOMPARE(w.window.childAt(510, 200), w["Label9"]);
        QCOMPARE(w.text1()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QVERIFY(w.text1()->text().isEmpty());
        QVERIFY(w.text1()->maxLength() > 1'000'000);
    }

    // The font the program sets is really used, and shows every caption whole.
    void captionsFit_data() {
        QTest::addColumn<QString>("name");
        for (const char* name :
             {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6", "Label7", "Label8",
              "Label9", "Label10", "Command1", "Command8", "Command9"}) {
            QTest::newRow(name) << name;
        }
    }
    void captionsFit() {
        QFETCH(QString, name);
        OpenWindow w;
        QWidget* control = w.window.control(name);
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
        const QFontMetrics metrics(control->font());
        QString caption;
        int room = control->width();
        if (auto* label = qobject_cast<QLabel*>(control)) {
            caption = label->text();
        } else {
            caption = static_cast<QPushButton*>(control)->text();
            room -= 2 * control->style()->pixelMetric(QStyle::PM_ButtonMargin);
        }
        QVERIFY2(metrics.horizontalAdvance(caption) <= room,
                 qPrintable(QStringLiteral("%1 px needed, %2 px there")
                                .arg(metrics.horizontalAdvance(caption))
                                .arg(room)));
        QVERIFY(metrics.height() <= control->height());
    }

    // Focus starts on Picture1; Tab visits every control but the labels, in tab order, and wraps.
    void tabChain() {
        OpenWindow w;
        QCOMPARE(QApplication::focusWidget(), w["Picture1"]);
        const QStringList chain = {"Text1",    "Command1", "Command2", "Command3", "Command4",
                                   "Command5", "Command6", "Command7", "Command8", "Command9",
                                   "Picture2", "Picture3", "Picture4", "Picture5", "Picture6",
                                   "Picture7", "Picture8", "Picture1"};
        QStringList visited;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            w.key(Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, chain);
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), w["Picture8"]);
    }

    // Each box shows its picture unscaled, from its inner top-left corner, clipped to the inside:
    // the frame around it stays as a frame of its style draws it.
    void pictures_data() {
        QTest::addColumn<int>("number");
        for (int n = 1; n <= 8; ++n) {
            QTest::newRow(qPrintable(QStringLiteral("Picture%1").arg(n))) << n;
        }
    }
    void pictures() {
        QFETCH(int, number);
        OpenWindow w;
        w.text1()->setFocus(); // the focus would show on the frame
        auto* box = static_cast<QFrame*>(w.window.control(QStringLiteral("Picture%1").arg(number)));
        const QImage picture = decodedPicture(number, 1);
        QCOMPARE(picture.size(), QSize(200, 100));
        const QRect inner = box->contentsRect();
        QVERIFY(inner.width() < box->width()); // it has a border
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect visible(QPoint(0, 0), inner.size().boundedTo(picture.size()));
        QCOMPARE(shown.copy(visible.translated(inner.topLeft())),
                 picture.convertToFormat(QImage::Format_RGB32).copy(visible));
        colourFrame(*box);
        QCOMPARE(frameRing(*box, inner), plainFrameRing(*box));
    }

    // A round as the user plays it: select, type in lower case, Enter, then the results.
    void playRound() {
        OpenWindow w;
        BoxWatcher boxes;
        w.click("Command5");
        QCOMPARE(QApplication::focusWidget(), w.text1());
        w.type(QStringLiteral("монитор"));
        w.key(Qt::Key_Return);
        w.settle();
        QCOMPARE(boxes.texts(), QStringList{praise});
        QCOMPARE(w.text1()->text(), QStringLiteral("монитор")); // a right answer stays
        w.type(QStringLiteral("ы"));
        w.key(Qt::Key_Enter, Qt::KeypadModifier);
        w.settle();
        QCOMPARE(boxes.texts().last(), rebuke);
        QCOMPARE(w.text1()->text(), QString()); // a wrong one is cleared
        w.click("Command9");
        w.settle();
        QCOMPARE(boxes.texts().mid(2), (QStringList{QStringLiteral("Правильных ответов:  1"),
                                                    QStringLiteral("Неправильных ответов:  1")}));
        QVERIFY(!boxes.failedToClose);
    }

    // A numbered button describes the answer field by the chosen puzzle and its picture's words;
    // from the field's next return on (after a box, by Tab) by the number alone; a button
    // pressed again says the words again. (That each change comes before screen readers hear
    // of the focus, the screen-reader test hears.)
    void chosenPuzzleDescribed() {
        OpenWindow w;
        BoxWatcher boxes;
        QWidget* field = w.text1();
        const auto words = [](int puzzle, bool withPicture) {
            return QString::fromStdU16String(chosenPuzzleDescription(puzzle, withPicture));
        };
        QCOMPARE(field->accessibleDescription(), QString());
        w.click("Command5");
        QCOMPARE(field->accessibleDescription(), words(5, true));
        w.type(QStringLiteral("ы"));
        w.key(Qt::Key_Return); // a box, answered: back in the field
        w.settle();
        QCOMPARE(boxes.texts(), QStringList{rebuke});
        QCOMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->accessibleDescription(), words(5, false));
        w.key(Qt::Key_Tab); // to button 1, and back
        w.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(field->accessibleDescription(), words(5, false));
        w.click("Command5");
        QCOMPARE(field->accessibleDescription(), words(5, true));
        w.click("Command2");
        QCOMPARE(field->accessibleDescription(), words(2, true));
    }

    // Every box: owned by the window, titled "tamlo", warning icon, a single default OK; closed
    // by any of the usual means, also by Enter that reaches the window while the box is open.
    void messageBox_data() {
        QTest::addColumn<BoxWatcher::CloseBy>("closeBy");
        QTest::newRow("OK") << BoxWatcher::CloseBy::Ok;
        QTest::newRow("Enter") << BoxWatcher::CloseBy::Enter;
        QTest::newRow("Escape") << BoxWatcher::CloseBy::Escape;
        QTest::newRow("close box") << BoxWatcher::CloseBy::CloseBox;
        QTest::newRow("Enter sent to the window") << BoxWatcher::CloseBy::KeyToWindow;
    }
    void messageBox() {
        QFETCH(BoxWatcher::CloseBy, closeBy);
        OpenWindow w;
        BoxWatcher boxes;
        boxes.closeBy = closeBy;
        w.click("Command9");
        w.settle();
        QVERIFY(!boxes.failedToClose);
        QCOMPARE(boxes.shown.size(), 2);
        for (const BoxWatcher::Shown& box : boxes.shown) {
            QCOMPARE(box.title, QStringLiteral("tamlo"));
            QCOMPARE(box.icon, QMessageBox::Warning);
            QVERIFY(box.iconShown);
            QCOMPARE(box.buttons, 1);
            QVERIFY(box.okIsDefault);
            QCOMPARE(box.owner, &w.window);
        }
    }

    // The box has a window of its own, made before it is first shown; the window's controls
    // stay drawn in the window's: a control with a native window of its own takes the keys
    // typed after a click on it, away from the answer field.
    void controlsStayInTheWindow() {
        OpenWindow w;
        BoxWatcher boxes;
        w.click("Command3");
        w.key(Qt::Key_Return);
        w.settle();
        QCOMPARE(boxes.shown.size(), 1);
        for (QWidget* control : w.window.findChildren<QWidget*>()) {
            if (!control->isWindow()) {
                QVERIFY2(!control->internalWinId(), qPrintable(control->objectName()));
            }
        }
    }

    // While a box is open, the window takes no input and stays open; the keyboard stays where
    // it was, in the field.
    void boxBlocksWindow() {
        OpenWindow w;
        BoxWatcher boxes;
        boxes.whileOpen = [&](QMessageBox&) {
            w.click("Command1");
            QTest::mouseDClick(w.window.windowHandle(), Qt::LeftButton, {}, QPoint(312, 308));
            QVERIFY(!w.window.close());
            QCOMPARE(w.window.focusWidget(), w.text1());
            QVERIFY(!static_cast<QPushButton*>(w["Command1"])->isDown());
        };
        w.click("Command5");
        w.type(QStringLiteral("Монитор"));
        w.key(Qt::Key_Return);
        w.settle();
        boxes.whileOpen = nullptr;
        QCOMPARE(QApplication::focusWidget(), w.text1());
        QCOMPARE(w.text1()->text(), QStringLiteral("Монитор"));
        w.key(Qt::Key_Return); // still puzzle 5, still right
        w.settle();
        QCOMPARE(boxes.texts(), (QStringList{praise, praise}));
    }

    // While a box is open no procedure runs, by whatever way the window is reached: a button
    // pressed without the mouse (from code, or by a screen reader's action), or text committed
    // by an input method. The answer stays as it was, and every verdict is counted once.
    void nothingRunsWhileBoxOpen_data() {
        QTest::addColumn<Reach>("reach");
        QTest::addColumn<QString>("control");
        QTest::newRow("Результат pressed from code") << Reach::CodePress << "Command9";
        QTest::newRow("a puzzle button pressed from code") << Reach::CodePress << "Command3";
        QTest::newRow("Результат pressed by a screen reader")
            << Reach::AccessiblePress << "Command9";
        QTest::newRow("a puzzle button pressed by a screen reader")
            << Reach::AccessiblePress << "Command3";
        QTest::newRow("text from an input method") << Reach::InputMethod << "Text1";
    }
    void nothingRunsWhileBoxOpen() {
        QFETCH(Reach, reach);
        QFETCH(QString, control);
        OpenWindow w;
        BoxWatcher boxes;
        boxes.whileOpen = [&](QMessageBox& box) {
            QWidget* target = w.window.control(control);
            if (reach == Reach::CodePress) {
                static_cast<QPushButton*>(target)->click();
            } else if (reach == Reach::AccessiblePress) {
                QAccessibleInterface* button = QAccessible::queryAccessibleInterface(target);
                QVERIFY(button && button->actionInterface());
                button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("ж"));
                QCoreApplication::sendEvent(target, &commit);
            }
            // A screen reader's press is a short animation; let it end while the box is open.
            QTest::qWait(200);
            QCOMPARE(box.text(), praise);
            QCOMPARE(boxes.shown.size(), 1);
        };
        w.click("Command5");
        w.type(QStringLiteral("монитор"));
        w.key(Qt::Key_Return);
        w.settle();
        boxes.whileOpen = nullptr;
        QCOMPARE(w.text1()->text(), QStringLiteral("монитор"));
        w.key(Qt::Key_Return); // still puzzle 5, still right
        w.settle();
        w.click("Command9");
        w.settle();
        QCOMPARE(boxes.texts(),
                 (QStringList{praise, praise, QStringLiteral("Правильных ответов:  2"),
                              QStringLiteral("Неправильных ответов:  0")}));
        QVERIFY(!boxes.failedToClose);
    }

    // Which keys in the field run the check.
    void enterKeys_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("checks");
        QTest::newRow("Return") << Qt::Key_Return << Qt::KeyboardModifiers{} << true;
        QTest::newRow("keypad Enter")
            << Qt::Key_Enter << Qt::KeyboardModifiers{Qt::KeypadModifier} << true;
        QTest::newRow("Ctrl+M") << Qt::Key_M << Qt::KeyboardModifiers{Qt::ControlModifier} << true;
        QTest::newRow("Ctrl+J") << Qt::Key_J << Qt::KeyboardModifiers{Qt::ControlModifier} << false;
        QTest::newRow("letter") << Qt::Key_A << Qt::KeyboardModifiers{} << false;
        QTest::newRow("Escape") << Qt::Key_Escape << Qt::KeyboardModifiers{} << false;
    }
    void enterKeys() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, checks);
        OpenWindow w;
        BoxWatcher boxes;
        w.click("Command2");
        w.key(key, mods);
        w.settle();
        QCOMPARE(boxes.texts(), checks ? QStringList{rebuke} : QStringList{});
    }

    // Enter on a focused button is not an answer; pictures and labels are not buttons.
    void onlyTheFieldChecks() {
        OpenWindow w;
        BoxWatcher boxes;
        w.click("Command5");
        w.type(QStringLiteral("мон"));
        for (const char* button : {"Command5", "Command9"}) {
            w[button]->setFocus();
            w.key(Qt::Key_Return);
            w.key(Qt::Key_Enter, Qt::KeypadModifier);
        }
        QCOMPARE(boxes.shown.size(), 0);
        w.click("Picture6");
        QCOMPARE(QApplication::focusWidget(), w["Picture6"]);
        w.click("Label6");
        w.type(QStringLiteral("итор"));
        QCOMPARE(boxes.shown.size(), 0);
        QCOMPARE(w.text1()->text(), QStringLiteral("мон"));
    }

    // Typing before anything else is focused reaches nothing.
    void typingAtStart() {
        OpenWindow w;
        BoxWatcher boxes;
        w.type(QStringLiteral("монитор"));
        w.key(Qt::Key_Return);
        QCOMPARE(w.text1()->text(), QString());
        QCOMPARE(boxes.shown.size(), 0);
        QCOMPARE(QApplication::focusWidget(), w["Picture1"]);
    }

    // The field's own context menu speaks Russian, although nothing loaded the toolkit's texts
    // before it was asked for.
    void toolkitTextsInRussian() {
        OpenWindow w;
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(5, 5),
                                  w.text1()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(w.text1(), &request);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        std::unique_ptr<QMenu> menu(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << action->text().remove(u'&');
        }
        const QString all = texts.join(u'|');
        QVERIFY2(all.contains(QStringLiteral("Копировать")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Вставить")), qPrintable(all));
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
