// The quiz window as the program builds it, on the desktop the test set up (its platform theme
// and font settings), checked from inside once it is on screen: every caption whole in the
// form's font, as the layout tests check it. Prints the window's size, its font and each
// caption that does not show whole; exits with 1 if any.

#include "Captions.h"
#include "QuizWindow.h"
#include "Startup.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    configureApplication();
    QuizWindow window;
    int status = 0;
    // Once on screen, a turn of the loop later: the platform theme has applied its settings
    // (qt6ct sets the application's font at the loop's first turn) and the form is fitted.
    QObject::connect(&window, &QuizWindow::settledOnScreen, [&] {
        QTimer::singleShot(0, [&] {
            std::printf("window %d × %d, font %s %.2f pt\n", window.width(), window.height(),
                        qPrintable(window.font().family()), window.font().pointSizeF());
            for (const QString& problem : captionProblems(window)) {
                std::printf("caption not whole: %s\n", qPrintable(problem));
                status = 1;
            }
            QApplication::exit(status);
        });
    });
    window.show();
    return QApplication::exec();
}
