#include "Startup.h"

#include "Accessibility.h"
#include "QuizWindow.h"

#include <commctrl.h>

int runQuiz(HINSTANCE instance, int showCommand) {
    // The system's buttons and fields in their current look (the manifest asks for version 6
    // of the common controls).
    INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&commonControls);

    QuizWindow::registerClasses(instance);
    QuizWindow window(instance);
    if (!window.handle()) {
        return 1;
    }
    window.show(showCommand);

    // The dialog keys work in the window as in a dialog: Tab and Shift+Tab go round the tab
    // stops, Enter presses the focused button, the arrow keys move between neighbouring
    // controls. (Space on a button is the button's own.)
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window.handle(), &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // The window and its picture boxes are gone, and with them every object a screen reader
    // could still ask.
    endAccessibility();
    return static_cast<int>(message.wParam);
}
