#include "DecodedPicture.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QFrame>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {

// `source` (8-bit grey or 32-bit RGB) shrunk to `size`, each pixel the average of the source
// area it covers, weighted by how much of each source pixel lies in it: how Windows shrinks the
// pictures, and what a picture box must show at a fractional scale.
QImage areaAverage(const QImage& source, QSize size) {
    const QImage from = source.convertToFormat(QImage::Format_RGB32);
    QImage shrunk(size, QImage::Format_RGB32);
    const double sx = double(from.width()) / size.width();
    const double sy = double(from.height()) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            double sum[3] = {};
            for (int v = int(y * sy); v < std::min(from.height(), int(std::ceil((y + 1) * sy)));
                 ++v) {
                const double wy = std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, double(v));
                for (int u = int(x * sx); u < std::min(from.width(), int(std::ceil((x + 1) * sx)));
                     ++u) {
                    const double w =
                        wy * (std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, double(u)));
                    const QRgb p = from.pixel(u, v);
                    sum[0] += w * qRed(p);
                    sum[1] += w * qGreen(p);
                    sum[2] += w * qBlue(p);
                }
            }
            const double area = sx * sy;
            shrunk.setPixel(x, y,
                            qRgb(int(std::lround(sum[0] / area)), int(std::lround(sum[1] / area)),
                                 int(std::lround(sum[2] / area))));
        }
    }
    return shrunk;
}

// The largest difference of one colour channel between two images of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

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
        const QImage expected =
            scale == 2 ? sharp.convertToFormat(QImage::Format_RGB32)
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
