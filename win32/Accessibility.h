#pragma once

#include <windows.h>

#include <oleacc.h>

// The system's accessibility functions the picture boxes answer screen readers with. They are
// looked up the first time a screen reader asks for a box, not imported: a program no screen
// reader looks at never loads the libraries they live in (oleacc, oleaut32 and ole32, which
// every Windows since 7 ships).
struct AccessibilityFunctions {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject;
    decltype(&LresultFromObject) lresultFromObject;
    decltype(&SysAllocString) sysAllocString;
    decltype(&CoDisconnectObject) coDisconnectObject;
};

// The functions, loaded on the first call, with the window thread in a COM apartment (which
// handing an object to another process needs); nullptr if any of them cannot be had. Called on
// the window thread only.
const AccessibilityFunctions* accessibilityFunctions();

// The window is gone: the window thread leaves the COM apartment it entered for the functions,
// if it did.
void endAccessibility();
