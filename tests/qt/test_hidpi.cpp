#include "DecodedPicture.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QFrame>
#include <QTest>

// On a screen at twice the density (run with QT_SCALE_FACTOR=2) the layout keeps its logical
// size and the picture boxes show the sharp 2x renderings, not the 1x pictures blown up, clipped
// inside their frames.
class TestHiDpi : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        configureApplication();
        QVERIFY2(qgetenv("QT_SCALE_FACTOR") == "2", "run with QT_SCALE_FACTOR=2");
    }

    void sharpPictures_data() {
        QTest::addColumn<int>("number");
        for (int n : {1, 3, 7}) { // grey scale, colour, and the narrow box
            QTest::newRow(qPrintable(QStringLiteral("Picture%1").arg(n))) << n;
        }
    }
    void sharpPictures() {
        QFETCH(int, number);
        QuizWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), QSize(723, 508));
        QCOMPARE(window.devicePixelRatio(), 2.0);

        window.control(QStringLiteral("Text1"))->setFocus(); // the focus would show on the frame
        auto* box = static_cast<QFrame*>(window.control(QStringLiteral("Picture%1").arg(number)));
        const QImage sharp = decodedPicture(number, 2);
        QCOMPARE(sharp.size(), QSize(400, 200));
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), box->size() * 2);
        const QRect inner = box->contentsRect();
        const QRect visible(QPoint(0, 0), (inner.size() * 2).boundedTo(sharp.size()));
        QCOMPARE(shown.copy(visible.translated(inner.topLeft() * 2)),
                 sharp.convertToFormat(QImage::Format_RGB32).copy(visible));
        colourFrame(*box);
        QCOMPARE(frameRing(*box, inner), plainFrameRing(*box));
    }
};

QTEST_MAIN(TestHiDpi)
#include "test_hidpi.moc"
