#include "Captions.h"
#include "DecodedPicture.h"
#include "FormBuilder.h"
#include "FormDescription.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QScreen>
#include <QTest>

#include <cmath>

namespace {

// A twips edge at `scale` in logical pixels, as a ruler would place it.
int edge(int twips, qreal scale) { return int(std::lround(twips * scale / twipsPerPixel)); }

QHash<QString, QWidget*> controlsOf(const QuizWindow& window) {
    QHash<QString, QWidget*> controls;
    for (const ControlRow& row : form1Description.controls) {
        controls.insert(QString::fromLatin1(row.name),
                        window.control(QString::fromLatin1(row.name)));
    }
    return controls;
}

// Every caption shows whole in the form's font; none is taller than its control.
void checkCaptions(const QuizWindow& window) {
    const QStringList problems = captionProblems(window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QStringLiteral("; "))));
}

} // namespace

// The form on a screen too small for it at the screen's scale (run on a 1366 × 768 screen with
// QT_SCALE_FACTOR=1.75): laid out smaller, every rectangle of the form alike, with its captions
// and pictures.
class TestFit : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { configureApplication(); }

    // Laid out at a scale (device pixels to a pixel of the form at 96 DPI), every control's
    // rectangle is its twips at that scale (edges rounded, so neighbours stay aligned), each
    // caption whole in the form's font, scaled alike, and each picture drawn at that scale from the
    // 2x picture by an area average.
    void layoutAtScale_data() {
        QTest::addColumn<qreal>("scale");
        for (qreal scale : {1.7, 1.6, 1.5, 1.45, 1.3}) {
            QTest::newRow(qPrintable(QString::number(scale))) << scale;
        }
    }
    void layoutAtScale() {
        QFETCH(qreal, scale);
        QuizWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const qreal ratio = window.devicePixelRatio();
        layOutForm(window, form1Description, controlsOf(window), scale / ratio);
        const qreal logical = scale / ratio;

        QCOMPARE(window.size(), QSize(edge(form1Description.clientWidth, logical),
                                      edge(form1Description.clientHeight, logical)));
        for (const ControlRow& row : form1Description.controls) {
            const QRect expected(QPoint(edge(row.left, logical), edge(row.top, logical)),
                                 QPoint(edge(row.left + row.width, logical) - 1,
                                        edge(row.top + row.height, logical) - 1));
            QCOMPARE(window.control(QString::fromLatin1(row.name))->geometry(), expected);
        }
        QCOMPARE(window.font().pointSizeF(), QApplication::font().pointSizeF() * logical);
        checkCaptions(window);

        window.control(QStringLiteral("Text1"))->setFocus();
        auto* box = static_cast<QFrame*>(window.control(QStringLiteral("Picture3")));
        const QImage expectedPicture =
            areaAverage(decodedPicture(3, 2), (QSizeF(200, 100) * scale).toSize());
        const QImage shown = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect inner = box->contentsRect();
        const QPoint origin(int(std::ceil(inner.left() * ratio)),
                            int(std::ceil(inner.top() * ratio)));
        const QSize whole = QSize(int(std::floor((inner.right() + 1) * ratio)) - origin.x(),
                                  int(std::floor((inner.bottom() + 1) * ratio)) - origin.y())
                                .boundedTo(expectedPicture.size());
        const int difference = largestDifference(shown.copy(QRect(origin, whole)),
                                                 expectedPicture.copy(QRect(QPoint(), whole)));
        QVERIFY2(difference <= 2, qPrintable(QString::number(difference)));
    }

    // On a screen where it would not fit, the window with its frame takes the largest size that
    // fits the work area, and lies inside it.
    void fitsTheScreen() {
        QuizWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = window.screen()->availableGeometry();
        const QMargins frame = window.windowHandle()->frameMargins();
        QVERIFY2(window.height() + 508 / 20 > area.height(), "the screen is large enough");
        QTRY_VERIFY(area.contains(window.frameGeometry()));
        // The largest: a pixel more of the form's height would not fit, but for the logical
        // pixel kept free all round at a fractional scale and a pixel of rounding.
        QVERIFY(window.height() + frame.top() + frame.bottom() >= area.height() - 3);
        QVERIFY(window.height() < 508);
        checkCaptions(window);
    }
};

QTEST_MAIN(TestFit)
#include "test_fit.moc"
