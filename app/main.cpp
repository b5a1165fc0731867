/*
 * Hands the arguments after the program name to app::run and returns its exit code.
 */
#include "app/App.h"

int main(int argc, char** argv) { return app::run({argv + 1, argv + argc}); }
