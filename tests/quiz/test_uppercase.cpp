#include "UpperCase.h"

#include <QTest>

namespace {

// Builds a string unit by unit, so that ill-formed UTF-16 reaches the function as it stands.
QString units(std::u16string_view s) {
    return QString(reinterpret_cast<const QChar*>(s.data()), qsizetype(s.size()));
}

} // namespace

// The simple per-code-point mapping: letters up, everything else (and the length) kept.
class TestUpperCase : public QObject {
    Q_OBJECT

private slots:
    void mapping_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::newRow("Cyrillic") << "абвгдежзийклмнопрстуфхцчшщъыьэюя"
                                  << "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
        QTest::newRow("ё") << "ёлка Ёж"
                           << "ЁЛКА ЁЖ";
        QTest::newRow("Latin") << "abcxyz ABC"
                               << "ABCXYZ ABC";
        QTest::newRow("digits, spaces and marks kept") << " 1 2\t3,.!- "
                                                       << " 1 2\t3,.!- ";
        QTest::newRow("sharp s keeps its length") << "straße"
                                                  << "STRAßE";
        QTest::newRow("ligature fi keeps its length") << "\uFB01x"
                                                      << "\uFB01X";
        QTest::newRow("surrogate pair, Deseret")
            << QString::fromUcs4(U"\U00010428a") << QString::fromUcs4(U"\U00010400A");
        QTest::newRow("lone high surrogate") << units(u"a\xD801"
                                                      u"b")
                                             << units(u"A\xD801"
                                                      u"B");
        QTest::newRow("lone low surrogate") << units(u"\xDC28z") << units(u"\xDC28Z");
        QTest::newRow("empty") << ""
                               << "";
    }
    void mapping() {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        const std::u16string out = qtUpperCase(text.toStdU16String());
        QCOMPARE(QString::fromStdU16String(out), upper);
        QCOMPARE(out.size(), std::size_t(text.size()));
    }
};

QTEST_APPLESS_MAIN(TestUpperCase)
#include "test_uppercase.moc"
