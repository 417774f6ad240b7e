#pragma once

#include <windows.h>

// Opens the quiz window and runs until it is closed. The program takes no command line;
// `showCommand` is how the system asks the window to be shown. Returns the exit status.
int runQuiz(HINSTANCE instance, int showCommand);
