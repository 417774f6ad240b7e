#include "FormDescription.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QTest>

// A scale that is no scale (run with QT_SCALE_FACTOR set to 0, nan or inf): the form is laid out
// as at scale 1, every control where the form puts it at 96 DPI, and the window shows. (The
// sanitizer build stops at the first signed overflow such a scale would cause in the fit.)
class TestBadScale : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(qEnvironmentVariableIsSet("QT_SCALE_FACTOR"), "run with QT_SCALE_FACTOR set");
        configureApplication();
    }

    void laidOutAtScaleOne() {
        QuizWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window's own size comes back from the window system through the broken scale;
        // the size the form gives it is its fixed size.
        QVERIFY(window.isVisible());
        QCOMPARE(window.minimumSize(), QSize(723, 508));
        QCOMPARE(window.maximumSize(), QSize(723, 508));
        for (const ControlRow& row : form1Description.controls) {
            const QRect expected(row.left / twipsPerPixel, row.top / twipsPerPixel,
                                 row.width / twipsPerPixel, row.height / twipsPerPixel);
            QCOMPARE(window.control(QString::fromLatin1(row.name))->geometry(), expected);
        }
    }
};

QTEST_MAIN(TestBadScale)
#include "test_bad_scale.moc"
