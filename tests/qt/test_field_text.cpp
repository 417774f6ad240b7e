#include "QuizWindow.h"
#include "Startup.h"

#include <QAccessible>
#include <QLineEdit>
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
};

QTEST_MAIN(TestFieldText)
#include "test_field_text.moc"
