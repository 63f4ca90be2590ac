#pragma once
// The program entry and the application object.

/// The whole program: runs, reports an escaping error, returns the exit status.
int RunCorvane(int argc, char** argv);
