#include "QuizWindow.h"
#include "Startup.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

// The answer field's text as a screen reader reads it through the accessibility interface: every
// way of asking gives the whole text, to its last letter. A screen reader that joins the runs of
// text attributes to find where the language changes reads the field only as far as the runs
// reach.
class TestFieldText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        configureApplication();
        // Accessibility on, as when a screen reader listens.
        QAccessible::setActive(true);
    }

    void wholeText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a word") << QStringLiteral("монитор");
        QTest::newRow("one letter") << QStringLiteral("м");
        QTest::newRow("two words") << QStringLiteral("жёсткий диск");
    }
    void wholeText() {
        QFETCH(QString, text);
        QuizWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* field = static_cast<QLineEdit*>(window.control(QStringLiteral("Text1")));
        field->setFocus();
        field->setText(text); // the caret at its end, as after typing
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QAccessibleTextInterface* reading = accessible->textInterface();
        QVERIFY(reading);
        QVERIFY(accessible->editableTextInterface());
        const int count = int(text.size());
        QCOMPARE(reading->characterCount(), count);
        QCOMPARE(reading->cursorPosition(), count);
        QCOMPARE(reading->text(0, count), text);
        QCOMPARE(accessible->text(QAccessible::Value), text);

        // The attribute runs, joined as a screen reader joins them, cover the whole text.
        int covered = 0;
        for (int offset = 0; offset < count; ++offset) {
            int start = -1, end = -1;
            reading->attributes(offset, &start, &end);
            QVERIFY2(
                start <= offset && offset < end,
                qPrintable(
                    QStringLiteral("the run at %1 is %2 to %3").arg(offset).arg(start).arg(end)));
            covered = std::max(covered, end);
        }
        QCOMPARE(covered, count);

        // The line at the caret's last letter, and at the caret (AT-SPI's -2).
        for (int offset : {count - 1, -2}) {
            int start = -1, end = -1;
            QCOMPARE(reading->textAtOffset(offset, QAccessible::LineBoundary, &start, &end), text);
            QCOMPARE(start, 0);
            QCOMPARE(end, count);
        }
    }

    // The field is one line, as a single-line field on Windows is: of text pasted with a line
    // break, the first line goes in where the caret is, and the field tells at most one change.
    void pasteKeepsTheFirstLine_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("a trailing line break") << QString() << 0 << "монитор\n"
                                               << "монитор";
        QTest::newRow("Windows' line ends") << QString() << 0 << "монитор\r\nвторая"
                                            << "монитор";
        QTest::newRow("a carriage return") << QString() << 0 << "мон\rитор"
                                           << "мон";
        QTest::newRow("into the middle") << "мор" << 2 << "нито\nx"
                                         << "монитор";
        QTest::newRow("a leading line break") << "монитор" << 7 << "\nx"
                                              << "монитор";
        QTest::newRow("no line break") << "мон" << 3 << "итор"
                                       << "монитор";
    }
    void pasteKeepsTheFirstLine() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        QuizWindow window;
        auto* field = static_cast<QLineEdit*>(window.control(QStringLiteral("Text1")));
        field->setText(before);
        field->setCursorPosition(caret);
        QGuiApplication::clipboard()->setText(pasted);
        QSignalSpy changes(field, &QLineEdit::textChanged);
        field->paste();
        QCOMPARE(field->text(), after);
        // (A paste that changes nothing may still be told as a change.)
        QVERIFY(changes.size() <= 1);
        if (before != after) {
            QCOMPARE(changes.size(), 1);
        }
        // Dropped text is put in the same way.
        field->setText(before);
        field->setCursorPosition(caret);
        field->insert(pasted);
        QCOMPARE(field->text(), after);
    }
};

QTEST_MAIN(TestFieldText)
#include "test_field_text.moc"
