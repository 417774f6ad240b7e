/*
 * Hands runQuiz only the program's path, or null without arguments.
 */
#include "Startup.h"

int main(int argc, char** argv) { return runQuiz(argc > 0 ? argv[0] : nullptr); }
