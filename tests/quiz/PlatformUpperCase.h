#pragma once

// The upper-casing and composition of the platform the tests are built for: Windows' own tables in the Windows
// build, the toolkit's elsewhere. The rules are tested with the mapping their window gives them.
#ifdef _WIN32
#include "Win32Compose.h"
#include "Win32UpperCase.h"
inline constexpr auto platformUpperCase = win32UpperCase;
inline constexpr auto platformCompose = win32Compose;
#else
#include "QtCompose.h"
#include "QtUpperCase.h"
inline constexpr auto platformUpperCase = qtUpperCase;
inline constexpr auto platformCompose = qtCompose;
#endif
