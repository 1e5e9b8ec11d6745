#pragma once

// The run of the batch program from its command line to its exit status:
// the command read and checked, the user interface of standard output and
// error, the engine's environment, and the command run in the program
// folder under the same program entry as the desktop's (one copy per
// folder, the same start-up checks), or on its own when it needs neither
// the database nor the folder (the check of files).
//
// Exit status: 0 success, 1 a failure the output explains (a refused
// start included), 2 wrong usage.
int RunBatch(int argc, char *argv[]);
