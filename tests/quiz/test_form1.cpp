#include "FakeView.h"
#include "Form1.h"
#include "UpperCase.h"

#include <QTest>

#include <array>
#include <memory>

namespace {

const QString praise = QStringLiteral("Вы умны не по годам!");
const QString rebuke = QStringLiteral("Смени мозги!");

// A form wired to a fake view, as the window wires the real one.
struct Quiz {
    FakeView view;
    Form1 form{view, qtUpperCase};
    Quiz() { view.form = &form; }

    void select(int puzzle) {
        using Click = void (Form1::*)();
        static constexpr std::array<Click, 8> buttons = {
            &Form1::Command1_Click, &Form1::Command2_Click, &Form1::Command3_Click,
            &Form1::Command4_Click, &Form1::Command5_Click, &Form1::Command6_Click,
            &Form1::Command7_Click, &Form1::Command8_Click};
        (form.*buttons.at(puzzle - 1))();
    }
};

const std::array<QString, 8> words = {"клавиатура", "дисплей",   "клавиша", "алгоритм",
                                      "монитор",    "процессор", "принтер", "массив"};

QString mixedCase(const QString& word) {
    QString out = word;
    for (qsizetype i = 0; i < out.size(); i += 2) {
        out[i] = out[i].toUpper();
    }
    return out;
}

} // namespace

class TestForm1 : public QObject {
    Q_OBJECT

private slots:
    // Selecting a puzzle, typing, and pressing Enter one or more times.
    void answerCheck_data() {
        QTest::addColumn<int>("puzzle"); // 0: no numbered button pressed
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("enters");
        QTest::addColumn<QString>("lastMessage");
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("field");

        for (int n = 1; n <= 8; ++n) {
            const QString w = words[n - 1];
            const QByteArray tag = QByteArray::number(n) + ' ';
            QTest::newRow(tag + "lower case") << n << w << 1 << praise << 1 << 0 << w;
            QTest::newRow(tag + "upper case")
                << n << w.toUpper() << 1 << praise << 1 << 0 << w.toUpper();
            QTest::newRow(tag + "mixed case")
                << n << mixedCase(w) << 1 << praise << 1 << 0 << mixedCase(w);
            QTest::newRow(tag + "leading space") << n << " " + w << 1 << rebuke << 0 << 1 << "";
            QTest::newRow(tag + "trailing space") << n << w + " " << 1 << rebuke << 0 << 1 << "";
        }
        QTest::newRow("another puzzle's word") << 5 << words[0] << 1 << rebuke << 0 << 1 << "";
        QTest::newRow("Enter right after a button") << 3 << "" << 1 << rebuke << 0 << 1 << "";
        QTest::newRow("Enter twice after a button") << 3 << "" << 2 << rebuke << 0 << 2 << "";
        QTest::newRow("no puzzle, empty field") << 0 << "" << 1 << rebuke << 0 << 1 << "";
        QTest::newRow("no puzzle, some text") << 0 << "монитор" << 1 << rebuke << 0 << 1 << "";
        QTest::newRow("correct answer repeated")
            << 5 << "монитор" << 3 << praise << 3 << 0 << "монитор";
        QTest::newRow("Latin look-alikes") << 5 << "MOHИTOP" << 1 << rebuke << 0 << 1 << "";
    }
    void answerCheck() {
        QFETCH(int, puzzle);
        QFETCH(QString, typed);
        QFETCH(int, enters);
        QFETCH(QString, lastMessage);
        QFETCH(int, correct);
        QFETCH(int, wrong);
        QFETCH(QString, field);

        Quiz q;
        if (puzzle > 0) {
            q.select(puzzle);
        }
        q.view.type(u16(typed));
        for (int i = 0; i < enters; ++i) {
            QCOMPARE(q.view.pressEnter(), 13);
        }
        const auto messages = q.view.messages();
        QCOMPARE(messages.size(), std::size_t(enters));
        QCOMPARE(QString::fromStdU16String(messages.back()), lastMessage);
        QCOMPARE(q.form.correctCount, std::uint64_t(correct));
        QCOMPARE(q.form.wrongCount, std::uint64_t(wrong));
        QCOMPARE(QString::fromStdU16String(q.view.field), field);
        QCOMPARE(q.form.entry, qtUpperCase(q.view.field));
    }

    // Each selection replaces the expected answer and empties the field, whatever was typed.
    void selectingAnotherPuzzle() {
        Quiz q;
        q.select(1);
        q.view.type(u"клави");
        q.select(8);
        QCOMPARE(q.view.field, u"");
        QCOMPARE(q.form.entry, u"");
        QCOMPARE(q.form.answer, u"МАССИВ");
        q.view.type(u"массив");
        q.view.pressEnter();
        QCOMPARE(q.form.correctCount, 1u);
        QCOMPARE(q.form.wrongCount, 0u);
    }

    // A button focuses the field, then empties it, and shows nothing.
    void selectionOrder() {
        Quiz q;
        q.view.type(u"abc");
        q.select(2);
        QCOMPARE(q.view.calls.size(), 2u);
        QCOMPARE(q.view.calls[0].kind, FakeView::Kind::Focus);
        QCOMPARE(q.view.calls[1].kind, FakeView::Kind::SetText);
        QCOMPARE(q.view.calls[1].text, u"");
    }

    // Message first, counter second, clearing last; the calls record the counters as they stood.
    void verdictOrder() {
        Quiz q;
        q.select(5);
        q.view.type(u"монитор");
        q.view.calls.clear();
        q.view.pressEnter();
        QCOMPARE(q.view.calls.size(), 1u);
        QCOMPARE(q.view.calls[0].kind, FakeView::Kind::Message);
        QCOMPARE(q.view.calls[0].correct, 0u);
        QCOMPARE(q.form.correctCount, 1u);

        q.view.type(u"!");
        q.view.calls.clear();
        q.view.pressEnter();
        QCOMPARE(q.view.calls.size(), 2u);
        QCOMPARE(q.view.calls[0].kind, FakeView::Kind::Message);
        QCOMPARE(q.view.calls[0].text, u16(rebuke));
        QCOMPARE(q.view.calls[0].wrong, 0u);
        QCOMPARE(q.view.calls[1].kind, FakeView::Kind::SetText);
        QCOMPARE(q.view.calls[1].text, u"");
        QCOMPARE(q.view.calls[1].wrong, 1u);
        QCOMPARE(q.form.answer, u"МОНИТОР"); // the same puzzle can be tried again
    }

    // Only carriage return checks the answer, and the code is handed back unchanged.
    void keyCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("checks");
        QTest::newRow("carriage return") << 13 << true;
        QTest::newRow("line feed") << 10 << false;
        QTest::newRow("space") << 32 << false;
        QTest::newRow("letter M") << 77 << false;
        QTest::newRow("13 + 256") << 269 << false;
        QTest::newRow("negative") << -13 << false;
    }
    void keyCodes() {
        QFETCH(int, code);
        QFETCH(bool, checks);
        Quiz q;
        q.select(1);
        std::int16_t key = static_cast<std::int16_t>(code);
        q.form.Text1_KeyPress(key);
        QCOMPARE(int(key), code);
        QCOMPARE(q.view.messages().size(), checks ? 1u : 0u);
        QCOMPARE(q.form.wrongCount, checks ? 1u : 0u);
    }

    void results_data() {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("wrong");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("at start") << 0 << 0 << "Правильных ответов:  0"
                                  << "Неправильных ответов:  0";
        QTest::newRow("two right, three wrong") << 2 << 3 << "Правильных ответов:  2"
                                                << "Неправильных ответов:  3";
    }
    void results() {
        QFETCH(int, correct);
        QFETCH(int, wrong);
        QFETCH(QString, first);
        QFETCH(QString, second);
        Quiz q;
        q.select(7);
        for (int i = 0; i < wrong; ++i) {
            q.view.type(u"x");
            q.view.pressEnter();
        }
        q.view.type(u"принтер");
        for (int i = 0; i < correct; ++i) {
            q.view.pressEnter();
        }
        q.view.calls.clear();
        q.form.Command9_Click();
        QCOMPARE(q.view.calls.size(), 2u);
        QCOMPARE(QString::fromStdU16String(q.view.calls[0].text), first);
        QCOMPARE(QString::fromStdU16String(q.view.calls[1].text), second);
        // Showing the results changes nothing.
        q.form.Command9_Click();
        QCOMPARE(q.form.correctCount, std::uint64_t(correct));
        QCOMPARE(q.form.wrongCount, std::uint64_t(wrong));
        QCOMPARE(QString::fromStdU16String(q.view.calls[3].text), second);
    }

    // A 16-bit counter would stop at 32,767; this one counts every wrong answer.
    void wrongCountPast16Bits() {
        Quiz q;
        q.select(6);
        constexpr int answers = 32'770;
        for (int i = 0; i < answers; ++i) {
            q.view.type(u"?");
            q.view.pressEnter();
        }
        QCOMPARE(q.form.wrongCount, std::uint64_t(answers));
        QCOMPARE(q.view.field, u"");
        QCOMPARE(q.view.messages().back(), u16(rebuke));
        q.view.calls.clear();
        q.form.Command9_Click();
        QCOMPARE(q.view.calls[1].text, u"Неправильных ответов:  32770");
    }
};

QTEST_APPLESS_MAIN(TestForm1)
#include "test_form1.moc"
