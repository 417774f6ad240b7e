#include "Startup.h"

#include "Accessibility.h"
#include "QuizWindow.h"

#include <commctrl.h>

#include <string_view>

namespace {

// Tells, in one line, that the program cannot start: on the standard error stream where there is
// one (the program started from a console or a script, or under Wine, where with no display no
// box can show), and in a message box where the system can show one.
void tellCannotStart(std::wstring_view what) {
    const std::wstring line = L"kumbry: " + std::wstring(what);
    HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error && error != INVALID_HANDLE_VALUE) {
        char utf8[512];
        const int length = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), utf8,
                                               int(sizeof utf8) - 1, nullptr, nullptr);
        if (length > 0) {
            utf8[length] = '\n';
            DWORD written = 0;
            WriteFile(error, utf8, DWORD(length + 1), &written, nullptr);
        }
    }
    MessageBoxW(nullptr, line.c_str(), L"Кумбры", MB_OK | MB_ICONERROR);
}

} // namespace

int runQuiz(HINSTANCE instance, int showCommand) {
    // The system's buttons and fields in their current look (the manifest asks for version 6
    // of the common controls).
    INITCOMMONCONTROLSEX commonControls{sizeof(commonControls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&commonControls);

    QuizWindow::registerClasses(instance);
    QuizWindow window(instance);
    if (!window.handle()) {
        // No window could be made: no display to show it on (under Wine), or the system out of
        // what a window needs.
        tellCannotStart(L"не удалось создать окно программы (нет дисплея?)");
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
