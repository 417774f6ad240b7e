#pragma once

// The upper-casing of the platform the tests are built for: Windows' own tables in the Windows
// build, the toolkit's elsewhere. The rules are tested with the mapping their window gives them.
#ifdef _WIN32
#include "Win32UpperCase.h"
inline constexpr auto platformUpperCase = win32UpperCase;
#else
#include "QtUpperCase.h"
inline constexpr auto platformUpperCase = qtUpperCase;
#endif
