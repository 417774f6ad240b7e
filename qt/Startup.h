#pragma once

// Application-wide settings the window relies on: its name, a font that fits the form's
// captions, the Russian locale. Needs a running QApplication.
void configureApplication();

// The icon of every window of the program.
void setWindowIcon();

// The toolkit's own texts (the field's context menu, the names of actions a screen reader
// reads) in Russian, whatever the user's locale. Installs them once; later calls do nothing.
void installToolkitTexts();

// Starts the toolkit, opens the quiz window and runs until it is closed. The program takes no
// command line: only the program's own path is handed to the toolkit, so its options change
// nothing. Returns the exit status.
int runQuiz(const char* programPath);
