// The end-to-end driver of the Windows program: run in the same Wine prefix as the program, it
// starts it, reads its windows through the window system and sends it real input.
//
// Usage: kumbry-driver SCENARIO PATH\TO\kumbry.exe

#include "Main.h"
#include "Scenarios.h"

namespace {

constexpr Scenario scenarios[] = {
    {L"layout", layoutScenario},
    {L"hidpi", hidpiScenario},
    {L"play", playScenario},
    {L"keyboard", keyboardScenario},
    {L"modal", modalScenario},
    {L"burst", burstScenario},
    {L"lifetime", lifetimeScenario},
    {L"dpichange", dpiChangeScenario},
    {L"dialog", dialogScenario},
    {L"startup", startupScenario},
    {L"random", randomScenario},
    {L"focuscontrast", focusContrastScenario},
    {L"fit", fitScenario},
    {L"typeon", typeOnScenario},
    {L"textsize150", textSize150Scenario},
    {L"textsize200", textSize200Scenario},
};

} // namespace

int wmain(int argc, wchar_t** argv) { return runScenario(argc, argv, "kumbry-driver", scenarios); }
