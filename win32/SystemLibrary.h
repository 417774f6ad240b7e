#pragma once

#include <windows.h>

#include <string>

// Functions of the system's own DLLs that not every supported Windows has, looked up at run
// time rather than imported.

// A library of the system directory, never one that happens to lie beside the program; one the
// process has loaded already is taken as it is. Null if there is none. It stays loaded.
inline HMODULE loadSystemLibrary(const wchar_t* name) {
    if (HMODULE loaded = GetModuleHandleW(name)) {
        return loaded;
    }
    wchar_t directory[MAX_PATH];
    const UINT length = GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    return LoadLibraryW((std::wstring(directory, length) + L"\\" + name).c_str());
}

// Function `name` of `library` as a `Function`, or null (also for a null library).
template <class Function> Function systemFunction(HMODULE library, const char* name) {
    // A function pointer of one type to another: the only way GetProcAddress can be used.
    return library
               ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)))
               : nullptr;
}

// Function `name` of the system library `module`, or null where this system has none.
template <class Function> Function systemFunction(const wchar_t* module, const char* name) {
    return systemFunction<Function>(loadSystemLibrary(module), name);
}
