#include "FormBuilder.h"

#include "ControlAccessible.h"
#include "FormFont.h"
#include "PictureBox.h"
#include "Text.h"

namespace {

HWND createChild(HWND window, const wchar_t* className, const char16_t* text, DWORD style,
                 DWORD exStyle, int id, HINSTANCE instance) {
    return CreateWindowExW(exStyle, className, text ? wide(text) : L"",
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
}

HWND createControl(const ControlRow& row, HWND window, int id, UINT dpi, HINSTANCE instance) {
    switch (row.kind) {
    case ControlKind::PictureBox:
        // Named after its puzzle, for screen readers and anyone looking the window over, and
        // described by the picture in words.
        return PictureBox::create(window, id, row.picture, wide(row.accessibleName),
                                  wide(row.accessibleDescription), dpi, instance);
    case ControlKind::EntryField: {
        HWND edit = createChild(window, L"Edit", nullptr, WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL,
                                WS_EX_CLIENTEDGE, id, instance);
        // No limit on the length of the answer (zero asks for the most the control holds).
        SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
        return edit;
    }
    case ControlKind::Label:
        // Plain text: an ampersand is shown, not taken for a mnemonic.
        return createChild(window, L"Static", row.caption, SS_LEFT | SS_NOPREFIX, 0, id, instance);
    case ControlKind::Button: {
        HWND button = createChild(window, L"Button", row.caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id,
                                  instance);
        if (row.accessibleDescription) {
            describeControl(button, wide(row.accessibleDescription));
        }
        return button;
    }
    }
    return nullptr;
}

} // namespace

std::vector<FormControl> buildForm(HWND window, const FormDescription& form, UINT dpi,
                                   HINSTANCE instance) {
    std::vector<FormControl> controls;
    controls.reserve(form.controls.size());
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        const ControlRow& row = form.controls[i];
        HWND control = createControl(row, window, controlId(i), dpi, instance);
        if (row.kind == ControlKind::Label) {
            // Labels are drawn on the form itself, beneath every other control: where a picture
            // box overlaps a label, the box covers it.
            SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        controls.push_back({&row, control});
    }
    // A label of a control lies just above it instead: screen readers name a field after the
    // label that comes before it in that order. (Such a label overlaps no other control.)
    for (const FormControl& label : controls) {
        if (HWND labelled =
                label.row->labels ? findControl(controls, label.row->labels) : nullptr) {
            HWND above = GetWindow(labelled, GW_HWNDPREV);
            if (above != label.window) {
                SetWindowPos(label.window, above ? above : HWND_TOP, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            }
        }
    }
    layoutForm(controls, dpi);
    return controls;
}

void layoutForm(std::span<const FormControl> controls, UINT dpi) {
    const int d = static_cast<int>(dpi);
    for (const FormControl& control : controls) {
        const ControlRow& row = *control.row;
        // Edges rather than sizes are rounded, so that controls that meet in the description
        // still meet at any DPI.
        const int left = twipsToPixels(row.left, d), top = twipsToPixels(row.top, d);
        const int right = twipsToPixels(row.left + row.width, d);
        const int bottom = twipsToPixels(row.top + row.height, d);
        SetWindowPos(control.window, nullptr, left, top, right - left, bottom - top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

FontHandle makeFormFont(UINT dpi) { return FontHandle(createFormFont(static_cast<int>(dpi))); }

void setFormFont(std::span<const FormControl> controls, HFONT font) {
    for (const FormControl& control : controls) {
        SendMessageW(control.window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

HWND findControl(std::span<const FormControl> controls, std::string_view name) {
    for (const FormControl& control : controls) {
        if (name == control.row->name) {
            return control.window;
        }
    }
    return nullptr;
}
