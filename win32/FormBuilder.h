#pragma once

#include "FormDescription.h"
#include "Gdi.h"

#include <windows.h>

#include <span>
#include <string_view>
#include <vector>

// One control of the form as built: its row of the description and its window.
struct FormControl {
    const ControlRow* row;
    HWND window;
};

// The control ID of row `index` of the form description (in tab order): 1000, 1001, ... Well
// clear of IDOK and IDCANCEL, which the dialog keys send to the window.
inline constexpr int firstControlId = 1000;
inline int controlId(std::size_t index) { return firstControlId + static_cast<int>(index); }

// Creates the controls of a form description as children of `window`, in tab order (which is
// also their stacking order, labels apart: those lie beneath every other control, except that a
// label of a control lies just above the control it labels), each with
// its caption as window text, laid out for `dpi`.
std::vector<FormControl> buildForm(HWND window, const FormDescription& form, UINT dpi,
                                   HINSTANCE instance);

// Moves and sizes the controls to their places at `dpi`.
void layoutForm(std::span<const FormControl> controls, UINT dpi);

// The font of every control at `dpi`, and handing it to them.
FontHandle makeFormFont(UINT dpi);
void setFormFont(std::span<const FormControl> controls, HFONT font);

// A control by its name in the form description ("Command5", "Text1", ...), or nullptr.
HWND findControl(std::span<const FormControl> controls, std::string_view name);
