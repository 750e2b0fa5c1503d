#pragma once

// The scanner's script of a whole program run: tests of the running program cannot call into its process, so they
// leave it in the machine prefix.

namespace suite::task {

// Takes "task-scans.txt" of the prefix, when there is one, into the scanner's scripts.
void ReadPrefixScanScript();

}  // namespace suite::task
