#include "Startup.h"

#include "KeyOrder.h"
#include "QuizStyle.h"
#include "QuizWindow.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* applicationId = "ru.kumbry.Kumbry";

QtMessageHandler defaultHandler = nullptr;

// While the toolkit connects to the display, the only fatal error it can raise is that there is
// no display to connect to. Say so in one line and leave with status 1, instead of the toolkit's
// several lines and an abort.
void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        const char* display = std::getenv("DISPLAY");
        if (display && *display) {
            std::fprintf(stderr, "kumbry: не удалось открыть дисплей «%s»\n", display);
        } else {
            std::fputs(
                "kumbry: нет дисплея: программе нужен графический сеанс (DISPLAY не задан)\n",
                stderr);
        }
        std::fflush(stderr);
        std::_Exit(1);
    }
    // The platform plugin's own complaints lead up to that fatal error; the line above says it.
    if (context.category && std::strncmp(context.category, "qt.qpa", 6) == 0) {
        return;
    }
    defaultHandler(type, context, message);
}

// The sizes a window manager draws a window's icon at (twice that on dense screens). Every
// size is sent to the X server with each window, so the large ones stay with the menu entry.
QIcon windowIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        // Read as PNG and nothing else: left to guess, the toolkit would load every image
        // plugin it has to ask whether it reads PNG better.
        QImageReader reader(QStringLiteral(":/icon/kumbry-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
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
    // time, so both wait until the window is on screen.
    QObject::connect(&window, &QuizWindow::settledOnScreen, [] {
        setWindowIcon();
        installToolkitTexts();
    });
    window.show();
    return QApplication::exec();
}
