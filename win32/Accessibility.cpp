#include "Accessibility.h"

#include "SystemLibrary.h"

#include <optional>

namespace {

template <class Function> bool lookUp(HMODULE library, const char* name, Function& function) {
    function = systemFunction<Function>(library, name);
    return function != nullptr;
}

// Whether this thread entered a COM apartment here, and so must leave it.
bool enteredApartment = false;

std::optional<AccessibilityFunctions> load() {
    // The libraries stay loaded for the rest of the program's life.
    HMODULE oleacc = loadSystemLibrary(L"oleacc.dll");
    HMODULE oleaut32 = loadSystemLibrary(L"oleaut32.dll");
    HMODULE ole32 = loadSystemLibrary(L"ole32.dll");
    AccessibilityFunctions functions{};
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    if (!lookUp(oleacc, "CreateStdAccessibleObject", functions.createStdAccessibleObject) ||
        !lookUp(oleacc, "LresultFromObject", functions.lresultFromObject) ||
        !lookUp(oleaut32, "SysAllocString", functions.sysAllocString) ||
        !lookUp(ole32, "CoDisconnectObject", functions.coDisconnectObject) ||
        !lookUp(ole32, "CoInitializeEx", coInitializeEx)) {
        return std::nullopt;
    }
    // An object handed to another process is marshalled, which needs an apartment. A thread
    // already in one (S_FALSE) is in it once more and leaves it once more; a thread of the
    // multithreaded apartment stays there, and that serves as well.
    const HRESULT entered = coInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(entered) && entered != RPC_E_CHANGED_MODE) {
        return std::nullopt;
    }
    enteredApartment = SUCCEEDED(entered);
    return functions;
}

} // namespace

const AccessibilityFunctions* accessibilityFunctions() {
    static const std::optional<AccessibilityFunctions> functions = load();
    return functions ? &*functions : nullptr;
}

void endAccessibility() {
    if (!enteredApartment) {
        return;
    }
    enteredApartment = false;
    // ole32 is loaded: the apartment was entered through it.
    if (auto coUninitialize =
            systemFunction<decltype(&CoUninitialize)>(L"ole32.dll", "CoUninitialize")) {
        coUninitialize();
    }
}
