/*
 * Ties each row of the form table to a child window of the running program. findControls lists the
 * children once, then looks for each row's class, from classFor, and its text, from textFor; entry
 * fields go by class alone.
 */
#include "Controls.h"

#include "WindowSystem.h"

std::wstring formText(const char16_t* text) {
    return text ? std::wstring(reinterpret_cast<const wchar_t*>(text)) : std::wstring();
}

const wchar_t* classFor(ControlKind kind) {
    switch (kind) {
    case ControlKind::PictureBox:
        return L"KumbryPictureBox";
    case ControlKind::EntryField:
        return L"Edit";
    case ControlKind::Label:
        return L"Static";
    case ControlKind::Button:
        return L"Button";
    }
    return L"";
}

std::wstring textFor(const ControlRow& row) {
    return formText(row.kind == ControlKind::PictureBox ? row.accessibleName : row.caption);
}

std::vector<FoundControl> findControls(HWND main) {
    const std::vector<HWND> children = childrenOf(main);
    std::vector<FoundControl> found;
    for (const ControlRow& row : form1Description.controls) {
        const std::wstring text = textFor(row);
        HWND window = nullptr;
        // The first match in enumeration order wins, and a matched child stays available to later
        // rows. A row without a match is still pushed, with null.
        for (HWND child : children) {
            if (_wcsicmp(classOf(child).c_str(), classFor(row.kind)) == 0 &&
                (row.kind == ControlKind::EntryField || textOf(child) == text)) {
                window = child;
                break;
            }
        }
        found.push_back({&row, window});
    }
    return found;
}
