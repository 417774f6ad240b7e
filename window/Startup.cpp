#include "Startup.h"

#include "QuizWindow.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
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

QIcon windowIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icon/kumbry-%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

} // namespace

void configureApplication() {
    QApplication::setApplicationName(QStringLiteral("kumbry"));
    QApplication::setDesktopFileName(QString::fromLatin1(applicationId));
    QApplication::setWindowIcon(windowIcon());
    // Small enough for every caption of the form to show whole.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));

    // The toolkit's own texts (OK, the field's context menu) in Russian, whatever the locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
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

    QuizWindow window;
    window.show();
    return QApplication::exec();
}
