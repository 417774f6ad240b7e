#include "FormDescription.h"
#include "Picture.h"
#include "PictureBox.h"
#include "PictureImage.h"
#include "PictureRenderer.h"

#include <QFile>
#include <QImage>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

const QString picturesDir = QStringLiteral(PICTURES_DIR);

// What a JPEG file says about itself in its SOF and APP0 segments.
struct JpegFacts {
    bool baseline = false;     // the frame is SOF0 and no other frame type appears
    bool jfifFirst = false;    // the first segment after SOI is a JFIF APP0
    int precision = 0;         // bits per sample
    int width = 0, height = 0; // pixels
    int components = 0;
    int lumaH = 0, lumaV = 0;   // sampling factors of the first component
    bool chromaOneByOne = true; // every other component sampled 1 x 1
    int jfifMajor = -1, jfifMinor = -1;
    int densityUnits = -1, densityX = -1, densityY = -1;
};

int be16(const QByteArray& b, qsizetype at) {
    return (static_cast<unsigned char>(b[at]) << 8) | static_cast<unsigned char>(b[at + 1]);
}

int byteAt(const QByteArray& b, qsizetype at) { return static_cast<unsigned char>(b[at]); }

// Walks the marker segments up to the start of the scan. Returns nothing for a malformed file.
std::optional<JpegFacts> readFacts(const QByteArray& jpeg) {
    if (jpeg.size() < 4 || byteAt(jpeg, 0) != 0xFF || byteAt(jpeg, 1) != 0xD8) {
        return std::nullopt;
    }
    JpegFacts facts;
    bool sawFrame = false;
    bool first = true;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size()) {
        if (byteAt(jpeg, at) != 0xFF) {
            return std::nullopt;
        }
        const int marker = byteAt(jpeg, at + 1);
        if (marker == 0xFF) { // fill byte
            ++at;
            continue;
        }
        const int length = be16(jpeg, at + 2);
        const qsizetype body = at + 4;
        if (length < 2 || at + 2 + length > jpeg.size()) {
            return std::nullopt;
        }
        if (marker == 0xE0 && length >= 16 && jpeg.mid(body, 5) == QByteArray("JFIF", 5)) {
            facts.jfifFirst = first;
            facts.jfifMajor = byteAt(jpeg, body + 5);
            facts.jfifMinor = byteAt(jpeg, body + 6);
            facts.densityUnits = byteAt(jpeg, body + 7);
            facts.densityX = be16(jpeg, body + 8);
            facts.densityY = be16(jpeg, body + 10);
        }
        // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), are frame headers.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (sawFrame) {
                return std::nullopt;
            }
            sawFrame = true;
            facts.baseline = marker == 0xC0;
            facts.precision = byteAt(jpeg, body);
            facts.height = be16(jpeg, body + 1);
            facts.width = be16(jpeg, body + 3);
            facts.components = byteAt(jpeg, body + 5);
            if (length < 8 + 3 * facts.components) {
                return std::nullopt;
            }
            for (int c = 0; c < facts.components; ++c) {
                const int sampling = byteAt(jpeg, body + 6 + 3 * c + 1);
                if (c == 0) {
                    facts.lumaH = sampling >> 4;
                    facts.lumaV = sampling & 0xF;
                } else if (sampling != 0x11) {
                    facts.chromaOneByOne = false;
                }
            }
        }
        first = false;
        if (marker == 0xDA) { // start of scan: the headers are over
            return sawFrame ? std::optional(facts) : std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isColour(int picture) { return picture >= 3 && picture <= 5; }

// Checks one file's facts against the format every picture must have.
void verifyFacts(const QByteArray& jpeg, int picture, int scale) {
    const std::optional<JpegFacts> facts = readFacts(jpeg);
    QVERIFY2(facts, "not a readable JPEG");
    QVERIFY(facts->baseline);
    QCOMPARE(facts->precision, 8);
    QCOMPARE(facts->width, pictures::width * scale);
    QCOMPARE(facts->height, pictures::height * scale);
    QVERIFY(facts->jfifFirst);
    QCOMPARE(facts->jfifMajor, 1);
    QCOMPARE(facts->jfifMinor, 0);
    QCOMPARE(facts->densityUnits, 0);
    QCOMPARE(facts->densityX, 1);
    QCOMPARE(facts->densityY, 1);
    if (isColour(picture)) {
        QCOMPARE(facts->components, 3);
        QCOMPARE(facts->lumaH, 2);
        QCOMPARE(facts->lumaV, 1);
        QVERIFY(facts->chromaOneByOne);
    } else {
        QCOMPARE(facts->components, 1);
    }
}

QString jpegName(int picture, int scale) {
    return QStringLiteral("%1/%2%3.jpg").arg(picturesDir).arg(picture).arg(scale == 1 ? "" : "@2x");
}

// The largest difference of any channel between two images of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            largest = std::max({largest, std::abs(qRed(p[col]) - qRed(q[col])),
                                std::abs(qGreen(p[col]) - qGreen(q[col])),
                                std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return largest;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT

private slots:
    void formatOfEachFile_data();
    void formatOfEachFile();
    void clippedAreaIsBackground_data();
    void clippedAreaIsBackground();
    void sourcesRenderToCommittedPictures_data();
    void sourcesRenderToCommittedPictures();
    void decoderAgreesWithLibjpeg_data();
    void decoderAgreesWithLibjpeg();
    void decoderRejectsWhatIsNoJpeg();
};

namespace {

// One row per committed file: picture number and scale.
void addFileRows() {
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("scale");
    for (int picture = 1; picture <= 8; ++picture) {
        for (const int scale : {1, 2}) {
            QTest::addRow("%d%s", picture, scale == 1 ? "" : "@2x") << picture << scale;
        }
    }
}

} // namespace

void TestPictures::formatOfEachFile_data() { addFileRows(); }

void TestPictures::formatOfEachFile() {
    QFETCH(int, picture);
    QFETCH(int, scale);
    const QByteArray jpeg = readAll(jpegName(picture, scale));
    QVERIFY2(!jpeg.isEmpty(), qPrintable(jpegName(picture, scale)));
    verifyFacts(jpeg, picture, scale);
}

void TestPictures::clippedAreaIsBackground_data() {
    // The window's own boxes say how much of each picture shows: the box less its frame.
    QTest::addColumn<int>("picture");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QSize>("visible");
    int boxes = 0;
    for (const ControlRow& row : form1Description.controls) {
        if (row.kind != ControlKind::PictureBox) {
            continue;
        }
        const int picture = row.picture;
        PictureBox box(picture, nullptr);
        box.resize(row.width / twipsPerPixel, row.height / twipsPerPixel);
        const QSize visible =
            box.contentsRect().size().boundedTo(QSize(pictures::width, pictures::height));
        // On high-DPI screens the 2x picture covers the same logical area.
        QTest::addRow("%d", picture) << picture << 1 << visible;
        QTest::addRow("%d@2x", picture) << picture << 2 << visible * 2;
        ++boxes;
    }
    QCOMPARE(boxes, 8);
}

void TestPictures::clippedAreaIsBackground() {
    QFETCH(int, picture);
    QFETCH(int, scale);
    QFETCH(QSize, visible);
    const QImage image = QImage(jpegName(picture, scale)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(pictures::width, pictures::height) * scale);
    // Plain white, give or take what JPEG compression leaves near drawn edges.
    const int tolerance = 12;
    int worst = 0;
    QPoint where;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (x < visible.width() && y < visible.height()) {
                continue;
            }
            const int off = 255 - std::min({qRed(line[x]), qGreen(line[x]), qBlue(line[x])});
            if (off > worst) {
                worst = off;
                where = QPoint(x, y);
            }
        }
    }
    QVERIFY2(worst <= tolerance, qPrintable(QStringLiteral("%1 levels off white at %2,%3")
                                                .arg(worst)
                                                .arg(where.x())
                                                .arg(where.y())));
}

void TestPictures::sourcesRenderToCommittedPictures_data() { addFileRows(); }

void TestPictures::sourcesRenderToCommittedPictures() {
    QFETCH(int, picture);
    QFETCH(int, scale);
    const QImage fresh =
        pictures::render(QStringLiteral("%1/%2.svg").arg(picturesDir).arg(picture), scale);
    QVERIFY(!fresh.isNull());
    QCOMPARE(pictures::isGrey(fresh), !isColour(picture));

    const QByteArray encoded = pictures::encodeJpeg(fresh);
    verifyFacts(encoded, picture, scale);

    const QImage committed(jpegName(picture, scale));
    const QImage decoded = QImage::fromData(encoded, "JPEG");
    QCOMPARE(decoded.size(), committed.size());
    // Same renderer, same encoder: only rounding in the font or image code may differ a little.
    QVERIFY2(
        largestDifference(decoded, committed) <= 8,
        qPrintable(QStringLiteral("differs by %1").arg(largestDifference(decoded, committed))));
}

void TestPictures::decoderAgreesWithLibjpeg_data() { addFileRows(); }

// The program's own decoder against the toolkit's libjpeg: the same size and format, and the
// same pixels but for the rounding of the two inverse transforms and colour conversions.
void TestPictures::decoderAgreesWithLibjpeg() {
    QFETCH(int, picture);
    QFETCH(int, scale);
    const QByteArray bytes = readAll(jpegName(picture, scale));
    const Picture decoded = decodeJpeg(bytes);
    const QImage reference = QImage::fromData(bytes, "JPEG");
    QCOMPARE(decoded.width, reference.width());
    QCOMPARE(decoded.height, reference.height());
    QCOMPARE(decoded.channels, isColour(picture) ? 3 : 1);
    const int difference = largestDifference(toQImage(decoded), reference);
    QVERIFY2(difference <= (isColour(picture) ? 3 : 1),
             qPrintable(QStringLiteral("differs by %1").arg(difference)));
}

void TestPictures::decoderRejectsWhatIsNoJpeg() {
    const QByteArray whole = readAll(jpegName(3, 1));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("not a picture"), whole.left(2), whole.left(300)}) {
        QVERIFY(decodeJpeg(bytes).isNull());
    }
}

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
