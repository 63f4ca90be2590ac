/*
 * Hands the command line to RunCorvane and returns its exit status.
 */
#include "driver/Un_Main.h"

int main(int argc, char** argv) { return RunCorvane(argc, argv); }
