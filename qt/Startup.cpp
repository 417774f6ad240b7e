#include "Startup.h"

#include "DesktopText.h"
#include "KeyOrder.h"
#include "QuizStyle.h"
#include "QuizWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QByteArrayList>
#include <QFont>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QResource>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* applicationId = "ru.kumbry.Kumbry";

QtMessageHandler defaultHandler = nullptr;

// Whether the user's session runs a Wayland compositor.
bool waylandSession() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           qgetenv("XDG_SESSION_TYPE") == QByteArrayLiteral("wayland");
}

// The platforms the toolkit is to try, in order: the environment's choice when it makes one;
// else on a Wayland session the native Wayland platform, with X (XWayland) as the fallback;
// else X.
QByteArray platformsToTry() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!chosen.isEmpty()) {
        return chosen;
    }
    return waylandSession() ? QByteArrayLiteral("wayland;xcb") : QByteArrayLiteral("xcb");
}

QByteArray triedPlatforms;

// The line that tells there is no display to open: the X platform was to be tried and no X
// display is named.
const QByteArray noDisplay =
    QByteArrayLiteral("нет дисплея: программе нужен графический сеанс (DISPLAY не задан)");

// Whether the X platform is the only one to try (chosen so, or left to the program off a Wayland
// session).
bool onlyX(const QByteArray& platforms) {
    for (const QByteArray& platform : platforms.split(';')) {
        if (!platform.isEmpty() && platform != "xcb") {
            return false;
        }
    }
    return true;
}

// Writes one line to stderr at once, whatever state the C library's stream is in.
void say(const QByteArray& line) {
    std::fflush(stderr);
    for (qsizetype done = 0; done < line.size();) {
        const ssize_t n = write(STDERR_FILENO, line.constData() + done, line.size() - done);
        if (n <= 0) {
            break;
        }
        done += n;
    }
}

// Whether the X platform's own category spoke while the toolkit started: its plugin was then
// loaded and it is the display that could not be used (a missing plugin is told by the toolkit
// in its general category).
bool xPlatformSpoke = false;
// Whether anything at all was said while the toolkit started, before its fatal message.
bool somethingSaid = false;

// While the toolkit starts, every message it (and each platform it tries) gives goes to the
// terminal as it comes. The only fatal one it raises then is that no platform could be started:
// that one becomes the program's line, status 1, instead of its several lines and an abort. The
// line tells that the display could not be opened when the X platform was tried and failed,
// naming another platform tried before it; otherwise which platforms were tried. Why, the
// messages above it tell; when none came, the line ends with the toolkit's reason.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        somethingSaid = true;
        if (context.category && std::strcmp(context.category, "qt.qpa.xcb") == 0) {
            xPlatformSpoke = true;
        }
        defaultHandler(type, context, message);
        return;
    }
    QByteArray line = "kumbry: ";
    QByteArrayList before = triedPlatforms.split(';');
    if (xPlatformSpoke && before.contains("xcb")) {
        const QByteArray display = qgetenv("DISPLAY");
        line += display.isEmpty() ? noDisplay : "не удалось открыть дисплей «" + display + "»";
        before.removeAll("xcb");
        before.removeAll({});
        if (!before.isEmpty()) {
            line += "; платформа «" + before.join(';') + "» не запустилась";
        }
    } else {
        line += "платформа «" + triedPlatforms + "» не запустилась";
        if (!somethingSaid) {
            line += ": " + message.section(u'\n', 0, 0).simplified().toUtf8();
        }
    }
    say(line + '\n');
    std::_Exit(1);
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

// The desktop's font configuration: fontconfig reads and parses its files and caches, a few
// milliseconds' work that the toolkit would do only when the first control is made, before the
// window can be shown. Here it is done on a thread of its own while the toolkit connects to the
// display, and waited for before the window is built, so that the toolkit finds it loaded and
// the two never load it side by side. Where no thread can be started, the toolkit loads it
// itself, as it would have.
class FontConfiguration {
public:
    FontConfiguration() {
        try {
            loading = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
        }
    }
    ~FontConfiguration() { wait(); }
    FontConfiguration(const FontConfiguration&) = delete;
    FontConfiguration& operator=(const FontConfiguration&) = delete;

    void wait() {
        if (loading.joinable()) {
            loading.join();
        }
    }

private:
    std::thread loading;
};

} // namespace

void configureApplication() {
    QApplication::setApplicationName(QStringLiteral("kumbry"));
    QApplication::setDesktopFileName(QString::fromLatin1(applicationId));
    // Small enough for every caption of the form to show whole.
    QApplication::setFont(formFont());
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
    static char platformOption[] = "-platform";
    // The environment's choice is the toolkit's to read; the program's own is handed over as
    // the one option it passes.
    const bool ownChoice = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    triedPlatforms = platformsToTry();
    static char* argv[] = {programPath ? const_cast<char*>(programPath) : name,
                           ownChoice ? platformOption : nullptr, triedPlatforms.data(), nullptr};
    static int argc = ownChoice ? 3 : 1;

    if (onlyX(triedPlatforms) && qEnvironmentVariableIsEmpty("DISPLAY")) {
        say("kumbry: " + noDisplay + '\n');
        return 1;
    }
    FontConfiguration fonts;
    defaultHandler = qInstallMessageHandler(startupMessages);
    QuizApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);

    configureApplication();

    fonts.wait();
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
