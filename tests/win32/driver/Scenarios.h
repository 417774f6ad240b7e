#pragma once

#include "Picture.h"
#include "Quiz.h"
#include "Report.h"

#include <windows.h>

#include <cstdint>
#include <string>

// Each scenario starts the program at `path` afresh, drives it and reports its checks.
void layoutScenario(Report& report, const std::wstring& path);
void hidpiScenario(Report& report, const std::wstring& path);
void playScenario(Report& report, const std::wstring& path);
void keyboardScenario(Report& report, const std::wstring& path);
void modalScenario(Report& report, const std::wstring& path);
void burstScenario(Report& report, const std::wstring& path);
void lifetimeScenario(Report& report, const std::wstring& path);
void dpiChangeScenario(Report& report, const std::wstring& path);
void dialogScenario(Report& report, const std::wstring& path);
void startupScenario(Report& report, const std::wstring& path);
void randomScenario(Report& report, const std::wstring& path);
void focusContrastScenario(Report& report, const std::wstring& path);
void fitScenario(Report& report, const std::wstring& path);
void textSize150Scenario(Report& report, const std::wstring& path);
void textSize200Scenario(Report& report, const std::wstring& path);
void typeOnScenario(Report& report, const std::wstring& path);

// Checks shared by scenarios: every caption of the form fits its control and is drawn whole in
// the form's font at `dpi` (each failure's text begins with `when`).
void checkCaptionsFit(Report& report, Quiz& quiz, UINT dpi, const std::string& when = "");

// Picture `number` as a box shows it at `dpi` (the 2x picture shrunk by an area average below
// 192 DPI), and the colour of its pixel at (x, y).
Picture loadPicture(int number, UINT dpi);
std::uint32_t pictureColour(const Picture& picture, int x, int y);

// Sends the window WM_DPICHANGED to `to` DPI from `from`, with the rectangle the system would
// suggest (left in `suggested`); returns whether the window answered.
bool sendDpiChanged(Report& report, Quiz& quiz, UINT from, UINT to, RECT& suggested);
