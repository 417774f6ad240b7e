#include "Startup.h"

#include "KeyOrder.h"
#include "QuizStyle.h"
#include "QuizWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QResource>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* applicationId = "ru.kumbry.Kumbry";

QtMessageHandler defaultHandler = nullptr;
// What the platform plugins said while the toolkit started: the reason for a failure to start.
QStringList platformComplaints;
bool displayUnreachable = false;

// The platform the toolkit was asked for: the environment's choice, else its own default.
QByteArray platformName() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    return chosen.isEmpty() ? QByteArrayLiteral("xcb") : chosen;
}

// While the toolkit starts, the only fatal error it raises is that no platform could be started.
// Say why in one line and leave with status 1, instead of the toolkit's several lines and an
// abort: that the display could not be opened, when that was it; otherwise which platform failed
// and what the toolkit gave as the reason.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool platformMessage =
        context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (platformMessage && type != QtDebugMsg && type != QtInfoMsg) {
        // The X platform's words for a display it could not connect to.
        if (std::strcmp(context.category, "qt.qpa.xcb") == 0 &&
            message.contains(QLatin1String("connect to display"))) {
            displayUnreachable = true;
        }
        platformComplaints << message.simplified();
    }
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        if (displayUnreachable && display && *display) {
            std::fprintf(stderr, "kumbry: не удалось открыть дисплей «%s»\n", display);
        } else if (displayUnreachable) {
            std::fputs(
                "kumbry: нет дисплея: программе нужен графический сеанс (DISPLAY не задан)\n",
                stderr);
        } else {
            const QString reason = platformComplaints.isEmpty()
                                       ? message.section(u'\n', 0, 0).simplified()
                                       : platformComplaints.join(QStringLiteral("; "));
            std::fprintf(stderr, "kumbry: платформа «%s» не запустилась: %s\n",
                         platformName().constData(), qUtf8Printable(reason));
        }
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The platform's complaints lead up to that fatal error; the line above says them.
    if (platformMessage) {
        return;
    }
    defaultHandler(type, context, message);
}

// The sizes a window manager draws a window's icon at (twice that on dense screens). Every
// size is sent to the X server with each window, so the large ones stay with the menu entry.
// The pixels lie in the program's image as the toolkit holds them (made from the PNGs at build
// time), so nothing is decoded.
QIcon windowIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        const QResource pixels(QStringLiteral(":/icon/kumbry-%1.argb").arg(size));
        if (pixels.isValid() && pixels.size() == qint64(size) * size * 4 &&
            pixels.compressionAlgorithm() == QResource::NoCompression) {
            icon.addPixmap(QPixmap::fromImage(
                QImage(pixels.data(), size, size, size * 4, QImage::Format_ARGB32_Premultiplied)));
        }
    }
    return icon;
}

} // namespace

void configureApplication() {
    QApplication::setApplicationName(QStringLiteral("kumbry"));
    QApplication::setDesktopFileName(QString::fromLatin1(applicationId));
    // Small enough for every caption of the form to show whole.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QApplication::setStyle(new QuizStyle);
}

void setWindowIcon() { QApplication::setWindowIcon(windowIcon()); }

void installToolkitTexts() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    auto* toolkitTexts = new QTranslator(qApp);
    if (toolkitTexts->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(toolkitTexts);
    }
}

int runQuiz(const char* programPath) {
    static char name[] = "kumbry";
    static char* argv[] = {programPath ? const_cast<char*>(programPath) : name, nullptr};
    static int argc = 1;

    defaultHandler = qInstallMessageHandler(startupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);

    configureApplication();

    KeyOrder keyOrder;
    QuizWindow window;
    // The window itself shows no toolkit text, and the window manager takes an icon at any
    // time, so both wait until the window is on screen. The toolkit's texts are read by a
    // screen reader (the names of actions) and shown in the field's context menu: they are
    // loaded here when a screen reader listens, else when the menu is first asked for.
    QObject::connect(&window, &QuizWindow::settledOnScreen, [] {
        setWindowIcon();
        if (QAccessible::isActive()) {
            installToolkitTexts();
        }
    });
    window.show();
    return QApplication::exec();
}
