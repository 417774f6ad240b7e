#include "Startup.h"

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
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* applicationId = "ru.kumbry.Kumbry";

QtMessageHandler defaultHandler = nullptr;
bool displayUnreachable = false;
// What the X platform said while the toolkit started; its reason when it fails.
QStringList x11Complaints;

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

// Everything written to stderr while the platform starts, the toolkit's messages and those of
// the libraries it loads (the Wayland client library writes its own), goes into a file in
// memory. If the platform starts, it is written out as it came; if not, it is the reason the
// one line gives.
class StartupOutput {
public:
    StartupOutput() {
        std::fflush(stderr);
        held = memfd_create("kumbry-startup", MFD_CLOEXEC);
        saved = held >= 0 ? dup(STDERR_FILENO) : -1;
        if (saved < 0 || dup2(held, STDERR_FILENO) < 0) {
            release();
        }
    }
    ~StartupOutput() { release(); }
    StartupOutput(const StartupOutput&) = delete;
    StartupOutput& operator=(const StartupOutput&) = delete;

    // The real stderr again, with what was held written to it.
    void release() {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
            saved = -1;
            const QByteArray text = heldText();
            if (!text.isEmpty() && std::fwrite(text.constData(), 1, text.size(), stderr) == 0) {
                // Nowhere left to say it.
            }
        }
        if (held >= 0) {
            close(held);
            held = -1;
        }
    }

    QByteArray heldText() const {
        QByteArray text;
        if (held < 0) {
            return text;
        }
        std::fflush(stderr);
        char chunk[4096];
        off_t at = 0;
        for (ssize_t n; (n = pread(held, chunk, sizeof chunk, at)) > 0; at += n) {
            text.append(chunk, n);
        }
        return text;
    }

    // Writes one line where stderr really goes.
    void say(const QByteArray& line) {
        const int to = saved >= 0 ? saved : STDERR_FILENO;
        for (qsizetype done = 0; done < line.size();) {
            const ssize_t n = write(to, line.constData() + done, line.size() - done);
            if (n <= 0) {
                break;
            }
            done += n;
        }
    }

private:
    int held = -1;
    int saved = -1;
};

StartupOutput* startupOutput = nullptr;

// The lines of a text as one line: each simplified, the empty and repeated ones left out.
QString oneLine(const QStringList& lines) {
    QStringList kept;
    for (const QString& line : lines) {
        const QString simple = line.simplified();
        if (!simple.isEmpty() && !kept.contains(simple)) {
            kept << simple;
        }
    }
    return kept.join(QStringLiteral("; "));
}

// While the toolkit starts, the only fatal error it raises is that no platform could be started.
// Say why in one line and leave with status 1, instead of the toolkit's several lines and an
// abort: that the display could not be opened, when the X platform was tried and that was it
// (with what another platform tried first said); otherwise which platforms were tried and
// what was said while they started.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const bool x11Message =
        (context.category && std::strcmp(context.category, "qt.qpa.xcb") == 0) ||
        message.contains(QLatin1String("plugin \"xcb\""));
    if (type != QtFatalMsg) {
        if (x11Message) {
            // The X platform's words for a display it could not connect to.
            if (message.contains(QLatin1String("connect to display"))) {
                displayUnreachable = true;
            }
            x11Complaints << message;
            return;
        }
        defaultHandler(type, context, message);
        return;
    }
    const QString others =
        oneLine(QString::fromLocal8Bit(startupOutput ? startupOutput->heldText() : QByteArray())
                    .split(u'\n'));
    QByteArray line = "kumbry: ";
    if (displayUnreachable) {
        const QByteArray display = qgetenv("DISPLAY");
        line += display.isEmpty()
                    ? QByteArrayLiteral("нет дисплея: программе нужен графический сеанс "
                                        "(DISPLAY не задан)")
                    : "не удалось открыть дисплей «" + display + "»";
        QByteArrayList before = triedPlatforms.split(';');
        before.removeAll("xcb");
        if (!before.isEmpty() && !others.isEmpty()) {
            line += "; платформа «" + before.join(';') + "» не запустилась: " + others.toUtf8();
        }
    } else {
        QString reason = oneLine(QStringList{others} + x11Complaints);
        if (reason.isEmpty()) {
            reason = message.section(u'\n', 0, 0).simplified();
        }
        line += "платформа «" + triedPlatforms + "» не запустилась: " + reason.toUtf8();
    }
    if (startupOutput) {
        startupOutput->say(line + '\n');
    }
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
    static char platformOption[] = "-platform";
    // The environment's choice is the toolkit's to read; the program's own is handed over as
    // the one option it passes.
    const bool ownChoice = qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
    triedPlatforms = platformsToTry();
    static char* argv[] = {programPath ? const_cast<char*>(programPath) : name,
                           ownChoice ? platformOption : nullptr, triedPlatforms.data(), nullptr};
    static int argc = ownChoice ? 3 : 1;

    StartupOutput output;
    startupOutput = &output;
    defaultHandler = qInstallMessageHandler(startupMessages);
    QuizApplication app(argc, argv);
    qInstallMessageHandler(defaultHandler);
    startupOutput = nullptr;
    output.release();
    for (const QString& complaint : std::as_const(x11Complaints)) {
        qWarning("%s", qUtf8Printable(complaint));
    }

    configureApplication();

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
