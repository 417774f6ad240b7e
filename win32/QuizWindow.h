#pragma once

#include "EntryField.h"
#include "Form1.h"
#include "FormBuilder.h"
#include "Gdi.h"
#include "MessageBox.h"
#include "QuizView.h"

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

// The quiz window: the controls of the form description, each routed event calling one
// procedure of Form1, and the window operations those procedures ask for.
class QuizWindow : private QuizView {
public:
    static constexpr const wchar_t* className = L"KumbryForm1";
    // The window's class and that of its picture boxes.
    static void registerClasses(HINSTANCE instance);

    // Creates the window, hidden, with all its controls.
    explicit QuizWindow(HINSTANCE instance);
    QuizWindow(const QuizWindow&) = delete;
    QuizWindow& operator=(const QuizWindow&) = delete;

    HWND handle() const { return window; }
    // Shows the window with the keyboard focus on the first stop of the tab order.
    void show(int showCommand);
    // A control by its name in the form description ("Command5", "Text1", ...).
    HWND control(std::string_view name) const { return findControl(controls, name); }

private:
    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onCreate();
    void onCommand(int id, UINT code);
    void onActivate(WPARAM wParam);
    LRESULT onGetDefId();
    void onNextDialogControl(WPARAM wParam, LPARAM lParam);
    void onDpiChanged(UINT newDpi, const RECT& suggested);
    void useDpi(UINT newDpi);
    // Lays the form out again where the system's text size has changed.
    void onSettingChange();
    // Sizes the window so that its client area is the form's at the window's DPI, from the
    // frame it really has (which not every system scales with the DPI); moved to `topLeft`
    // if one is given.
    void fitClientArea(const POINT* topLeft = nullptr);
    // What the window's frame adds to its client area.
    SIZE currentFrameSize() const;
    // Moves the window just enough to lie on its screen's work area, where it fits.
    void keepOnWorkArea();
    // The window's own icons, big and small, at the sizes of its DPI.
    void loadIcons();
    HWND firstTabStop() const;
    // The focus ring of the push buttons and the field: a band drawn by the window itself just
    // outside the control that has the keyboard, on the window's own colour, so the control
    // keeps the system's look inside and the field's text and caret stay as they are. Its colour
    // (the first candidate that stands out from the window) and its width (two pixels at 96 DPI,
    // scaled with the form's DPI) are chosen again when the colours, the theme or the DPI change.
    void chooseFocusRing();
    // The ring goes to `control` where it is a push button or the field, otherwise nowhere.
    void moveFocusRing(HWND control);
    RECT focusRingRect(HWND control) const;
    void onPaint();
    // Calls a procedure of Form1 for an event of the window. Every procedure that may show a
    // message box is called through here.
    template <class Call> void callProcedure(Call&& call);

    std::u16string getEntryText() const override;
    void setEntryText(const std::u16string& text) override;
    void focusEntry() override;
    MessageAnswer showMessage(const std::u16string& prompt) override;

    HINSTANCE instance;
    HWND window = nullptr;
    // The DPI of the window's screen, for the system's own sizes (icons, the frame); and the one
    // the form is laid out at: the same times the text ratio, except where the window would not
    // fit on the screen's work area at it, where it is the largest at which the window does.
    UINT screenDpi = 0;
    UINT dpi = 0;
    // The system's text size against its default (systemTextRatio): the form is laid out at the
    // screen's DPI times this, where it fits.
    double textRatio = 1;
    std::vector<FormControl> controls;
    FontHandle font;
    IconHandle bigIcon, smallIcon;
    std::optional<EntryField> text1;
    // The control that had the keyboard last, as each control tells when it takes it; it gets
    // it back when the window is active again (after a message box, say), as in a dialog.
    HWND lastFocus = nullptr;
    // The control the focus ring is drawn around, or null; and the ring's brush and width.
    HWND ringed = nullptr;
    BrushHandle focusRingBrush;
    int focusRingWidth = 0;
    // The puzzle a numbered button chose last (0 before any): see chosenPuzzleDescription.
    int chosenPuzzle = 0;
    // While a message box is open no click or key reaches Form1, whatever delivers it, and
    // nothing changes the answer field.
    bool boxOpen = false;
    // From the first box a procedure shows until the procedure has ended, the window is never
    // activated and no control takes the focus (see HeldOwner); then it is activated once.
    std::optional<HeldOwner> heldOwner;

    Form1 form;
};
