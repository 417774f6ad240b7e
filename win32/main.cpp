/*
 * Starts the program, making runQuiz's result the process exit code.
 */
#include "Startup.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    return runQuiz(instance, showCommand);
}
