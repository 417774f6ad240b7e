#include "DecodedPicture.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QFrame>
#include <QTest>

#include <cmath>

// On a screen of higher density (run with QT_SCALE_FACTOR set: 2, or a fraction such as 1.5)
// the layout keeps its logical size and the picture boxes show the 2x renderings, clipped inside
// their frames: as they are at scale 2, and at a fractional scale shrunk to the size there by an
// area average, smoothly rather than with every third row and column dropped.
class TestHiDpi : public QObject {
    Q_OBJECT

    qreal scale = 0;

private slots:
    void initTestCase() {
        configureApplication();
        scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
        QVERIFY2(scale > 1, "run with QT_SCALE_FACTOR set above 1");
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
        QCOMPARE(window.devicePixelRatio(), scale);

        window.control(QStringLiteral("Text1"))->setFocus(); // the focus would show on the frame
        auto* box = static_cast<QFrame*>(window.control(QStringLiteral("Picture%1").arg(number)));
        const QImage sharp = decodedPicture(number, 2);
        QCOMPARE(sharp.size(), QSize(400, 200));
        const QImage expected = scale == 2
                                    ? sharp.convertToFormat(QImage::Format_RGB32)
                                    : areaAverage(sharp, (QSizeF(200, 100) * scale).toSize());
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), (QSizeF(box->size()) * scale).toSize());
        // The inside, from its first whole device pixel to its last.
        const QRect inner = box->contentsRect();
        const QPoint origin(int(std::ceil(inner.left() * scale)),
                            int(std::ceil(inner.top() * scale)));
        const QSize whole = QSize(int(std::floor((inner.right() + 1) * scale)) - origin.x(),
                                  int(std::floor((inner.bottom() + 1) * scale)) - origin.y())
                                .boundedTo(expected.size());
        const QImage picture = shown.copy(QRect(origin, whole));
        const QImage wanted = expected.copy(QRect(QPoint(0, 0), whole));
        if (scale == 2) {
            QCOMPARE(picture, wanted);
        } else {
            // The toolkit's smooth shrink rounds in fixed point.
            const int difference = largestDifference(picture, wanted);
            QVERIFY2(difference <= 2, qPrintable(QStringLiteral("a pixel differs by %1 levels "
                                                                "from the area average")
                                                     .arg(difference)));
        }
        colourFrame(*box);
        QCOMPARE(frameRing(*box, inner), plainFrameRing(*box));
    }
};

QTEST_MAIN(TestHiDpi)
#include "test_hidpi.moc"
