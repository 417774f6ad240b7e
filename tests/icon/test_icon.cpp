// The committed window icon: the .ico read byte by byte as its format lays it out, the same
// file read through Qt's ico plugin, and the desktop PNGs.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QtTest>

#include <array>
#include <cstdint>

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

const QString icoPath = QStringLiteral(ICON_DIR "/kumbry.ico");

QString pngPath(int size) { return QStringLiteral(ICON_DIR "/kumbry-%1.png").arg(size); }

uint32_t u8(const QByteArray& b, qsizetype at) { return uint8_t(b.at(at)); }
uint32_t u16(const QByteArray& b, qsizetype at) { return u8(b, at) | u8(b, at + 1) << 8; }
uint32_t u32(const QByteArray& b, qsizetype at) { return u16(b, at) | u16(b, at + 2) << 16; }
uint32_t be32(const QByteArray& b, qsizetype at) {
    return u8(b, at) << 24 | u8(b, at + 1) << 16 | u8(b, at + 2) << 8 | u8(b, at + 3);
}

// The standard VGA colours in 4-bit bitmap index order, as 0xRRGGBB.
constexpr std::array<uint32_t, 16> vga = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xc0c0c0,
    0x808080, 0xff0000, 0x00ff00, 0xffff00, 0x0000ff, 0xff00ff, 0x00ffff, 0xffffff,
};

// Below half brightness (ITU-R BT.601 weights): black in the monochrome image.
bool dark(QRgb c) { return 299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) < 128 * 1000; }

constexpr qsizetype directoryBytes = 6 + 3 * 16;

} // namespace

class IconTest : public QObject {
    Q_OBJECT

private slots:
    void icoHeader() {
        const QByteArray ico = readAll(icoPath);
        QVERIFY2(ico.size() > directoryBytes, qPrintable(icoPath));
        QCOMPARE(u16(ico, 0), 0u); // reserved
        QCOMPARE(u16(ico, 2), 1u); // 1 = icon, 2 = cursor
        QCOMPARE(u16(ico, 4), 3u); // images
    }

    void icoEntry_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("colours");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("bytes");

        // bytes: header 40 + 4 per colour + colour rows + mask rows, rows padded to 4 bytes.
        QTest::newRow("32x32 monochrome") << 0 << 32 << 1 << 2 << 54 << 40 + 8 + 128 + 128;
        QTest::newRow("32x32 16 colours") << 1 << 32 << 4 << 16 << 358 << 40 + 64 + 512 + 128;
        QTest::newRow("16x16 16 colours") << 2 << 16 << 4 << 16 << 1102 << 40 + 64 + 128 + 64;
    }

    void icoEntry() {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(int, bits);
        QFETCH(int, colours);
        QFETCH(int, offset);
        QFETCH(int, bytes);
        const QByteArray ico = readAll(icoPath);
        QVERIFY(ico.size() >= directoryBytes);

        const qsizetype entry = 6 + 16 * index;
        QCOMPARE(u8(ico, entry + 0), uint32_t(size)); // width
        QCOMPARE(u8(ico, entry + 1), uint32_t(size)); // height
        QCOMPARE(u8(ico, entry + 2), uint32_t(colours));
        QCOMPARE(u8(ico, entry + 3), 0u);  // reserved
        QCOMPARE(u16(ico, entry + 4), 1u); // planes
        QCOMPARE(u16(ico, entry + 6), uint32_t(bits));
        QCOMPARE(u32(ico, entry + 8), uint32_t(bytes));
        QCOMPARE(u32(ico, entry + 12), uint32_t(offset));
        QVERIFY(offset + bytes <= ico.size());
        if (index == 2) { // the last image ends the file
            QCOMPARE(ico.size(), qsizetype(offset + bytes));
        }

        // BITMAPINFOHEADER: the height counts the colour bitmap and the mask below it.
        QCOMPARE(u32(ico, offset + 0), 40u);
        QCOMPARE(u32(ico, offset + 4), uint32_t(size));
        QCOMPARE(u32(ico, offset + 8), uint32_t(2 * size));
        QCOMPARE(u16(ico, offset + 12), 1u);
        QCOMPARE(u16(ico, offset + 14), uint32_t(bits));
        QCOMPARE(u32(ico, offset + 16), 0u); // not compressed
        const uint32_t clrUsed = u32(ico, offset + 32);
        QVERIFY(clrUsed == 0 || clrUsed == uint32_t(colours));

        // Colour table, stored blue, green, red, 0: black and white, or the VGA colours.
        for (int i = 0; i < colours; ++i) {
            const qsizetype at = offset + 40 + 4 * i;
            const uint32_t rgb = u8(ico, at + 2) << 16 | u8(ico, at + 1) << 8 | u8(ico, at);
            const uint32_t expected =
                colours == 2 ? (i == 0 ? 0x000000 : 0xffffff) : vga[size_t(i)];
            QCOMPARE(rgb, expected);
            QCOMPARE(u8(ico, at + 3), 0u);
        }
    }

    // Qt reads each image and finds in it what the PNG of the same size shows: the colours
    // reduced to the palette, and the same pixels transparent. Rows read upside down, a
    // mask with its meaning swapped or a palette out of order would each break most pixels.
    void qtReadsIco_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("monochrome");
        QTest::addColumn<int>("maxDiffering"); // pixels on the edges of curved shapes

        QTest::newRow("32x32 monochrome") << 0 << 32 << true << 16;
        QTest::newRow("32x32 16 colours") << 1 << 32 << false << 16;
        QTest::newRow("16x16 16 colours") << 2 << 16 << false << 0; // drawn on whole pixels
    }

    void qtReadsIco() {
        QFETCH(int, index);
        QFETCH(int, size);
        QFETCH(bool, monochrome);
        QFETCH(int, maxDiffering);

        QImageReader reader(icoPath, "ico");
        QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
        QCOMPARE(reader.imageCount(), 3);
        QVERIFY(reader.jumpToImage(index));
        const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.size(), QSize(size, size));

        const QImage png = QImage(pngPath(size)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), QSize(size, size));

        int differing = 0;
        int transparent = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const QRgb i = image.pixel(x, y);
                const QRgb p = png.pixel(x, y);
                QVERIFY(qAlpha(i) == 0 || qAlpha(i) == 255);
                const bool iClear = qAlpha(i) == 0;
                transparent += iClear;
                bool same = iClear == (qAlpha(p) < 128);
                if (same && !iClear) {
                    if (monochrome) {
                        QVERIFY(i == qRgb(0, 0, 0) || i == qRgb(255, 255, 255));
                        same = (i == qRgb(0, 0, 0)) == dark(p);
                    } else {
                        same = qAbs(qRed(i) - qRed(p)) < 64 && qAbs(qGreen(i) - qGreen(p)) < 64 &&
                               qAbs(qBlue(i) - qBlue(p)) < 64;
                    }
                }
                differing += !same;
            }
        }
        QVERIFY2(differing <= maxDiffering, qPrintable(QString::number(differing)));
        // A window with room around it: some of the square is clear, most of it is not.
        QVERIFY(transparent > 0);
        QVERIFY(transparent < size * size / 4);
    }

    void png_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 32, 48, 64, 128, 256}) {
            QTest::addRow("%d px", size) << size;
        }
    }

    void png() {
        QFETCH(int, size);
        const QByteArray bytes = readAll(pngPath(size));
        QVERIFY2(bytes.startsWith("\x89PNG\r\n\x1a\n"), qPrintable(pngPath(size)));
        // IHDR, the first chunk: width, height, 8 bits per channel, colour type 6 = RGBA.
        QCOMPARE(bytes.mid(12, 4), QByteArray("IHDR"));
        QCOMPARE(be32(bytes, 16), uint32_t(size));
        QCOMPARE(be32(bytes, 20), uint32_t(size));
        QCOMPARE(u8(bytes, 24), 8u);
        QCOMPARE(u8(bytes, 25), 6u);

        const QImage image(pngPath(size));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);                 // room above the window
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255); // the window itself
    }
};

QTEST_MAIN(IconTest)
#include "test_icon.moc"
