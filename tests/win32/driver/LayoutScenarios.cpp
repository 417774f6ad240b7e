// The window as it shows: its controls' places, captions and fonts, the focus at start, and the
// puzzle pictures as drawn on the screen, at the standard DPI and at twice that.

#include "FormDescription.h"
#include "FormFont.h"
#include "Picture.h"
#include "Quiz.h"
#include "Scenarios.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

namespace {

// `pixels` at 96 DPI as pixels at `dpi`.
int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

SIZE formClientSize(UINT dpi) {
    const int d = static_cast<int>(dpi);
    return {twipsToPixels(form1Description.clientWidth, d),
            twipsToPixels(form1Description.clientHeight, d)};
}

UINT screenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

RECT pixelRect(const ControlRow& row, UINT dpi) {
    const int d = static_cast<int>(dpi);
    return {twipsToPixels(row.left, d), twipsToPixels(row.top, d),
            twipsToPixels(row.left + row.width, d), twipsToPixels(row.top + row.height, d)};
}

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The places, captions and states of all controls.
void checkControls(Report& report, Quiz& quiz, UINT dpi) {
    const SIZE client = clientSize(quiz.window());
    const SIZE expectedClient = formClientSize(dpi);
    report.check(client.cx == expectedClient.cx && client.cy == expectedClient.cy,
                 "client area " + std::to_string(client.cx) + "×" + std::to_string(client.cy) +
                     ", expected " + std::to_string(expectedClient.cx) + "×" +
                     std::to_string(expectedClient.cy) + " at " + std::to_string(dpi) + " DPI");
    // Nothing is laid out again when the size would change, so the size cannot change.
    const LONG style = GetWindowLongW(quiz.window(), GWL_STYLE);
    report.check((style & (WS_THICKFRAME | WS_MAXIMIZEBOX)) == 0 && (style & WS_CAPTION),
                 "the window has a caption and a fixed size: no sizing frame, no maximise box");
    // The frame the system draws is the one the program reckons with (AdjustWindowRectEx at the
    // screen's DPI) when it places the window. (A change of DPI sent to the window alone leaves
    // the system's frame as it was.)
    if (dpi == screenDpi()) {
        using AdjustForDpi = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
        const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(reinterpret_cast<void*>(
            GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
        RECT reckoned{0, 0, 0, 0};
        const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(quiz.window(), GWL_EXSTYLE));
        if (adjustForDpi) {
            adjustForDpi(&reckoned, static_cast<DWORD>(style), FALSE, exStyle, dpi);
        } else {
            AdjustWindowRectEx(&reckoned, static_cast<DWORD>(style), FALSE, exStyle);
        }
        const RECT outer = screenRect(quiz.window()), inner = clientScreenRect(quiz.window());
        const RECT drawn{outer.left - inner.left, outer.top - inner.top, outer.right - inner.right,
                         outer.bottom - inner.bottom};
        auto sides = [](const RECT& r) {
            return std::to_string(-r.left) + ", " + std::to_string(-r.top) + ", " +
                   std::to_string(r.right) + ", " + std::to_string(r.bottom);
        };
        report.check(
            sameRect(drawn, reckoned),
            "the frame drawn around the client area is " + sides(drawn) +
                " px (left, top, right, bottom), as the program reckons it: " + sides(reckoned));
    }
    const auto children = childrenOf(quiz.window());
    report.check(children.size() == form1Description.controls.size(),
                 "the window has " + std::to_string(children.size()) + " controls, expected " +
                     std::to_string(form1Description.controls.size()));

    for (const ControlRow& row : form1Description.controls) {
        HWND control = quiz.control(row.name);
        if (!control) {
            continue; // reported when the window was read
        }
        const RECT expected = pixelRect(row, dpi);
        const RECT actual = rectIn(control, quiz.window());
        const bool shown = IsWindowVisible(control) && IsWindowEnabled(control);
        report.check(sameRect(expected, actual) && shown,
                     std::string(row.name) + " at " + describe(actual) +
                         (sameRect(expected, actual) ? "" : ", expected " + describe(expected)) +
                         (shown ? "" : ", hidden or disabled"));
    }

    // A few edges as the user would measure them on the screen, not read from the table, so a
    // wrong table cannot pass: pixels at 96 DPI, as twips (15 a pixel) at the screen's DPI.
    struct Edge {
        const char* control;
        const char* edge;
        LONG RECT::*side;
        LONG pixels;
    };
    const Edge edges[] = {
        {"Label10", "bottom", &RECT::bottom, 505}, {"Label10", "right", &RECT::right, 721},
        {"Picture7", "right", &RECT::right, 721},  {"Picture8", "right", &RECT::right, 721},
        {"Picture1", "left", &RECT::left, 48},     {"Picture4", "bottom", &RECT::bottom, 497},
        {"Text1", "left", &RECT::left, 352},       {"Text1", "bottom", &RECT::bottom, 425},
        {"Command1", "left", &RECT::left, 296},    {"Command8", "right", &RECT::right, 665},
        {"Command9", "top", &RECT::top, 456},      {"Label9", "right", &RECT::right, 521},
    };
    const int d = static_cast<int>(dpi);
    for (const Edge& edge : edges) {
        if (HWND control = quiz.control(edge.control)) {
            const LONG actual = rectIn(control, quiz.window()).*edge.side;
            const LONG expected = twipsToPixels(static_cast<int>(edge.pixels) * 15, d);
            report.check(actual == expected, std::string(edge.control) + "'s " + edge.edge +
                                                 " edge at " + std::to_string(actual) +
                                                 ", expected " + std::to_string(expected));
        }
    }
    if (HWND text1 = quiz.control("Text1")) {
        report.check(quiz.field().empty(), "Text1 is empty at start: " + quoted(quiz.field()));
        report.check((GetWindowLongW(text1, GWL_STYLE) & ES_CENTER) != 0, "Text1 centres its text");
    }
}

// The most common colour of an area: the background a caption is drawn on.
std::uint32_t commonColour(const Pixels& pixels, const RECT& area) {
    std::map<std::uint32_t, int> counts;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            ++counts[pixels.at(x, y)];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](auto& a, auto& b) { return a.second < b.second; })
        ->first;
}

// The columns and rows of `area` drawn in anything but its background.
RECT inkIn(const Pixels& pixels, const RECT& area) {
    const std::uint32_t background = commonColour(pixels, area);
    RECT ink{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            if (!closeColours(pixels.at(x, y), background, 40)) {
                ink.left = std::min<LONG>(ink.left, x);
                ink.top = std::min<LONG>(ink.top, y);
                ink.right = std::max<LONG>(ink.right, x + 1);
                ink.bottom = std::max<LONG>(ink.bottom, y + 1);
            }
        }
    }
    return ink;
}

// How wide `text` is in ink, drawn in the font selected into `dc` (black on white, off the
// screen): a bitmap font's narrow glyphs ("1") have wide side bearings, so the ink is much
// narrower than the advance.
LONG inkWidthOf(HDC dc, const std::wstring& text, SIZE extent) {
    const int width = extent.cx + 16, height = extent.cy + 4;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!memory || !bitmap) {
        DeleteObject(bitmap);
        DeleteDC(memory);
        return -1;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(dc, OBJ_FONT));
    RECT all{0, 0, width, height};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    TextOutW(memory, 8, 2, text.c_str(), static_cast<int>(text.size()));
    GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    int left = width, right = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!closeColours(pixels[y * width + x] & 0xFFFFFF, 0xFFFFFF, 40)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
        }
    }
    SelectObject(memory, oldFont);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return right > left ? right - left : 0;
}

// The form's font is the one a Russian Windows gives for it: its bitmap MS Sans Serif with the
// Cyrillic code page, whose fixed sizes step at 120 and 144 DPI (the test prefix registers Wine's
// own as Windows does).
void checkBitmapFont(Report& report, UINT dpi) {
    HDC screen = GetDC(nullptr);
    HFONT font = createFormFont(static_cast<int>(dpi));
    HGDIOBJ old = SelectObject(screen, font);
    wchar_t face[LF_FACESIZE] = L"";
    GetTextFaceW(screen, LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    // A raster font has neither of these bits.
    const bool bitmap = !(metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE));
    report.check(std::wstring_view(face) == L"MS Sans Serif" && bitmap &&
                     metrics.tmCharSet == RUSSIAN_CHARSET,
                 "the form's font is the bitmap MS Sans Serif in Cyrillic: " + quoted(face) +
                     (bitmap ? ", bitmap" : ", scalable") + ", character set " +
                     std::to_string(metrics.tmCharSet) + ", " + std::to_string(metrics.tmHeight) +
                     " px high");
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
}

Picture loadJpeg(int number, UINT dpi) {
    const std::string path = std::string(KUMBRY_PICTURES_DIR) + "/" + std::to_string(number) +
                             (dpi > 96 ? "@2x" : "") + ".jpg";
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    return decodeJpeg(bytes);
}

} // namespace

// Tells the window its screen now has `to` DPI, as the system does when it moves to another
// screen or the user changes the scale: WM_DPICHANGED with the rectangle the system suggests
// (the window's place, its size scaled), which lives in the program's own memory.
bool sendDpiChanged(Report& report, Quiz& quiz, UINT from, UINT to, RECT& suggested) {
    suggested = screenRect(quiz.window());
    suggested.right = suggested.left + MulDiv(suggested.right - suggested.left, to, from);
    suggested.bottom = suggested.top + MulDiv(suggested.bottom - suggested.top, to, from);
    HANDLE process = quiz.program().handle();
    void* remote =
        VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote || !WriteProcessMemory(process, remote, &suggested, sizeof(suggested), nullptr)) {
        return report.fail("the suggested rectangle cannot be put in the program's memory");
    }
    DWORD_PTR result = 0;
    const bool answered =
        SendMessageTimeoutW(quiz.window(), WM_DPICHANGED, MAKEWPARAM(to, to),
                            reinterpret_cast<LPARAM>(remote), SMTO_ABORTIFHUNG, 10000, &result);
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    return answered;
}

// Every caption fits its control: measured in the form's font at the DPI the form is laid out
// at, and seen on the screen, where the drawn text must be as wide as measured (so the measuring
// font is the control's) and lie inside the control, not cut off at its edges.
void checkCaptionsFit(Report& report, Quiz& quiz, UINT dpi, const std::string& when) {
    HDC screen = GetDC(nullptr);
    HFONT font = createFormFont(static_cast<int>(dpi));
    HGDIOBJ old = SelectObject(screen, font);
    const Pixels window = captureScreen(clientScreenRect(quiz.window()));
    for (const ControlRow& row : form1Description.controls) {
        HWND control = quiz.control(row.name);
        if (!control || !row.caption) {
            continue;
        }
        const std::wstring caption = reinterpret_cast<const wchar_t*>(row.caption);
        SIZE extent{};
        GetTextExtentPoint32W(screen, caption.c_str(), static_cast<int>(caption.size()), &extent);
        const RECT rect = screenRect(control);
        const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
        // Inside a button's raised frame; a label is text on the form alone.
        RECT area = rect;
        if (row.kind == ControlKind::Button) {
            InflateRect(&area, -scaled(3, dpi), -scaled(3, dpi));
        } else {
            // Where another control covers the label's edge (Picture8 over Label9's last
            // column), that control shows, not the label.
            for (const auto& [name, other] : quiz.controls()) {
                RECT overlap{};
                const RECT otherRect = screenRect(other);
                if (other != control && classOf(other) != L"Static" &&
                    IntersectRect(&overlap, &area, &otherRect)) {
                    area.right = std::min(area.right, otherRect.left);
                }
            }
        }
        const RECT ink = inkIn(window, area);
        const LONG inkWidth = ink.right - ink.left;
        const bool drawn = inkWidth > 0;
        // As wide as the caption in this font drawn off the screen; another font, or another
        // size of it, would be wider or narrower by more.
        const LONG expectedInk = inkWidthOf(screen, caption, extent);
        const bool sameFont = drawn && std::abs(inkWidth - expectedInk) <= 1;
        const bool inside = drawn && ink.right < area.right && ink.bottom < area.bottom;
        report.check(extent.cx <= width && extent.cy <= height && sameFont && inside,
                     when + std::string(row.name) + " caption " + quoted(caption) + ": " +
                         std::to_string(extent.cx) + "×" + std::to_string(extent.cy) + " in " +
                         std::to_string(width) + "×" + std::to_string(height) + ", drawn " +
                         (drawn ? std::to_string(inkWidth) + " wide" : "nowhere") +
                         (sameFont ? "" : " (" + std::to_string(expectedInk) + " in this font)") +
                         (inside ? "" : ", cut off"));
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
}

// Picture `number` as a box shows it at `dpi`: unscaled at 96 DPI; above it the one drawn at
// twice the size, shrunk smoothly where the screen needs less (each pixel the average of the
// source area it covers).
Picture loadPicture(int number, UINT dpi) {
    Picture source = loadJpeg(number, dpi);
    const int width = scaled(200, dpi), height = scaled(100, dpi);
    if (source.isNull() || (source.width == width && source.height == height)) {
        return source;
    }
    Picture shrunk{width, height, source.channels, {}};
    shrunk.samples.resize(static_cast<std::size_t>(width) * height * source.channels);
    const double sx = double(source.width) / width, sy = double(source.height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < source.channels; ++c) {
                double sum = 0;
                for (int v = int(y * sy); v < std::min(source.height, int(std::ceil((y + 1) * sy)));
                     ++v) {
                    const double wy = std::min((y + 1) * sy, v + 1.0) - std::max(y * sy, double(v));
                    for (int u = int(x * sx);
                         u < std::min(source.width, int(std::ceil((x + 1) * sx))); ++u) {
                        const double wx =
                            std::min((x + 1) * sx, u + 1.0) - std::max(x * sx, double(u));
                        sum += wx * wy * source.row(v)[u * source.channels + c];
                    }
                }
                shrunk.samples[(static_cast<std::size_t>(y) * width + x) * source.channels + c] =
                    static_cast<std::uint8_t>(std::lround(sum / (sx * sy)));
            }
        }
    }
    return shrunk;
}

std::uint32_t pictureColour(const Picture& picture, int x, int y) {
    const std::uint8_t* sample = picture.row(y) + static_cast<std::size_t>(x) * picture.channels;
    if (picture.channels == 1) {
        return sample[0] * 0x010101u;
    }
    return (std::uint32_t{sample[0]} << 16) | (std::uint32_t{sample[1]} << 8) | sample[2];
}

namespace {

// Pixels of the visible part of `picture` drawn with its top-left corner at `origin` that the
// screen does not show within two levels.
int mismatches(const Pixels& screen, const Picture& picture, POINT origin, const RECT& clip,
               int tolerance) {
    int count = 0;
    for (int y = clip.top; y < clip.bottom; ++y) {
        for (int x = clip.left; x < clip.right; ++x) {
            const int px = x - origin.x, py = y - origin.y;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
                continue;
            }
            if (!closeColours(screen.at(x, y), pictureColour(picture, px, py), tolerance)) {
                ++count;
            }
        }
    }
    return count;
}

// Each box shows its picture unscaled from the top-left corner of its inner area, cut off at
// that area's edges; its frame and the form around it show none of it.
void checkPictures(Report& report, Quiz& quiz, UINT dpi) {
    const RECT client = clientScreenRect(quiz.window());
    // The form's own background, where no control is.
    const std::uint32_t formColour =
        captureScreen(client).at(client.left + scaled(2, dpi), client.top + scaled(2, dpi));
    // Between 96 and 192 DPI the shrinking rounds a little differently from the reckoning here.
    const bool shrunk = dpi > 96 && dpi != 192;
    const int tolerance = shrunk ? 3 : 2;
    const std::string source = dpi > 96 ? shrunk ? "@2x shrunk" : "@2x" : "";
    for (const ControlRow& row : form1Description.controls) {
        HWND box = quiz.control(row.name);
        if (row.kind != ControlKind::PictureBox || !box) {
            continue;
        }
        const Picture picture = loadPicture(row.picture, dpi);
        if (!report.check(picture.width == scaled(200, dpi) && picture.height == scaled(100, dpi),
                          std::string(row.name) + ": the expected picture " +
                              std::to_string(row.picture) + " is " +
                              std::to_string(scaled(200, dpi)) + "×" +
                              std::to_string(scaled(100, dpi)))) {
            continue;
        }
        const RECT outer = screenRect(box);
        const RECT inner = clientScreenRect(box);
        const RECT shown{inner.left, inner.top,
                         std::min<LONG>(inner.right, inner.left + picture.width),
                         std::min<LONG>(inner.bottom, inner.top + picture.height)};
        const int area = (shown.right - shown.left) * (shown.bottom - shown.top);
        // Painting may still be on its way to the screen: the pixels get a few seconds.
        int wrong = 0;
        waitFor(5, [&] {
            wrong = mismatches(captureScreen(inner), picture, {inner.left, inner.top}, shown,
                               tolerance);
            return wrong == 0;
        });
        report.check(wrong == 0, std::string(row.name) + " shows picture " +
                                     std::to_string(row.picture) + source + " in " +
                                     describe(shown) + ": " + std::to_string(wrong) + " of " +
                                     std::to_string(area) + " pixels differ");

        // The frame (between the outer and the inner rectangle) on the top and left sides, where
        // a picture drawn from the box's outer corner would show its first rows and columns.
        const Pixels around = captureScreen(outer);
        int frame = 0, frameLikePicture = 0;
        for (int y = outer.top; y < outer.bottom; ++y) {
            for (int x = outer.left; x < outer.right; ++x) {
                if ((y >= inner.top && x >= inner.left) || y >= inner.bottom || x >= inner.right) {
                    continue;
                }
                ++frame;
                frameLikePicture += closeColours(
                    around.at(x, y), pictureColour(picture, x - outer.left, y - outer.top), 2);
            }
        }
        report.check(frameLikePicture * 10 <= frame,
                     std::string(row.name) +
                         "'s frame is not the picture: " + std::to_string(frameLikePicture) +
                         " of " + std::to_string(frame) + " pixels match it");

        // Two pixels right of and below the box are the form's background: the picture is cut
        // off at the box, not drawn on beyond it.
        const RECT strips[] = {
            {outer.right, outer.top, std::min<LONG>(outer.right + 2, client.right), outer.bottom},
            {outer.left, outer.bottom, outer.right,
             std::min<LONG>(outer.bottom + 2, client.bottom)},
        };
        int beyond = 0, strip = 0;
        for (const RECT& r : strips) {
            const Pixels pixels = captureScreen(r);
            for (std::uint32_t pixel : pixels.data) {
                ++strip;
                beyond += pixel != formColour;
            }
        }
        report.check(beyond == 0, std::string(row.name) + ": nothing drawn beyond the box, " +
                                      std::to_string(beyond) + " of " + std::to_string(strip) +
                                      " pixels around it differ from the form");
    }
}

// Label9's last column lies under Picture8's frame: there the box shows, as all along its edge.
void checkBoxCoversLabel(Report& report, Quiz& quiz) {
    HWND label = quiz.control("Label9"), box = quiz.control("Picture8");
    if (!label || !box) {
        return;
    }
    const RECT labelRect = screenRect(label), boxRect = screenRect(box);
    RECT overlap{};
    if (!report.check(IntersectRect(&overlap, &labelRect, &boxRect) != 0,
                      "Label9 reaches into Picture8")) {
        return;
    }
    // The same columns of the frame above the label, where nothing covers the box.
    const int reference = (boxRect.top + labelRect.top) / 2;
    const Pixels pixels = captureScreen(boxRect);
    int differ = 0, count = 0;
    for (int y = overlap.top; y < overlap.bottom; ++y) {
        for (int x = overlap.left; x < overlap.right; ++x) {
            ++count;
            differ += pixels.at(x, y) != pixels.at(x, reference);
        }
    }
    report.check(differ == 0, "Picture8 covers Label9's last column: " + std::to_string(differ) +
                                  " of " + std::to_string(count) + " pixels differ from its frame");
}

void layoutAt(Report& report, const std::wstring& path, UINT dpi) {
    const UINT actual = screenDpi();
    if (!report.check(actual == dpi, "the screen has " + std::to_string(actual) +
                                         " DPI, expected " + std::to_string(dpi))) {
        return;
    }
    Quiz quiz(report, path);
    if (!quiz.window()) {
        return;
    }
    checkControls(report, quiz, dpi);
    report.check(quiz.focus() == quiz.control("Picture1"),
                 "the focus at start is on " + quiz.nameOf(quiz.focus()) + ", expected Picture1");
    report.check(!quiz.openBox(), "no message box at start");
    checkBitmapFont(report, dpi);
    checkCaptionsFit(report, quiz, dpi);
    checkPictures(report, quiz, dpi);
    checkBoxCoversLabel(report, quiz);
    screenshot("window");

    // A verdict box at this DPI, for the picture of it.
    if (quiz.ready() && quiz.select(5) && quiz.type(answers[4], answers[4])) {
        screenshot("answer");
        pressKey(VK_RETURN);
        if (const std::optional<Box> box = quiz.waitBox()) {
            waitFor(5, [&] { return GetForegroundWindow() == box->window; });
            screenshot("box");
            quiz.expectBox(praise, "a verdict box at " + std::to_string(dpi) + " DPI");
        } else {
            report.fail("no verdict box");
        }
    }
}

bool changeDpi(Report& report, Quiz& quiz, UINT from, UINT to) {
    RECT suggested{};
    const bool answered = sendDpiChanged(report, quiz, from, to, suggested);
    settle(0.6);
    const RECT now = screenRect(quiz.window());
    return report.check(answered && now.left == suggested.left && now.top == suggested.top,
                        "WM_DPICHANGED to " + std::to_string(to) + " DPI is handled; the window " +
                            "at " + describe(now) + ", suggested " + describe(suggested));
}

} // namespace

// The screen's DPI changes while the program runs, from 96 to 144 and back: each time the window
// is laid out as a fresh start at that DPI would lay it out, with the form's client area exactly.
void dpiChangeScenario(Report& report, const std::wstring& path) {
    Quiz quiz(report, path);
    if (!quiz.ready()) {
        return;
    }
    for (const auto& [from, to] : {std::pair<UINT, UINT>{96, 144}, {144, 96}}) {
        if (!changeDpi(report, quiz, from, to)) {
            continue;
        }
        checkControls(report, quiz, to);
        checkCaptionsFit(report, quiz, to);
        checkPictures(report, quiz, to);
        screenshot("at-" + std::to_string(to));
    }
    // It still plays.
    if (quiz.select(5) && quiz.type(answers[4], answers[4])) {
        quiz.answer(true, "puzzle 5 after the changes of DPI");
    }
}

// At the DPI the test set for the screen (KUMBRY_DPI; 96 if none).
void layoutScenario(Report& report, const std::wstring& path) {
    wchar_t value[16] = {};
    const UINT dpi =
        GetEnvironmentVariableW(L"KUMBRY_DPI", value, 16) ? std::wcstoul(value, nullptr, 10) : 96;
    layoutAt(report, path, dpi);
}

void hidpiScenario(Report& report, const std::wstring& path) { layoutAt(report, path, 192); }
