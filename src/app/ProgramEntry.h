#pragma once

// The program's entry after the application object exists: single instance,
// first-run set-up, the clock window, the data module and its connection,
// the message loop, and the orderly end. Returns the exit code.
namespace ProgramEntry {
int run();
}
