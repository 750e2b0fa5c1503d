#pragma once

// fontconfig's configuration and font caches are read once per process. A program that will draw text starts
// reading them on a thread of its own as it starts, so that its other start-up work goes on meanwhile; the
// first use of fonts waits for the read instead of making its own.

namespace gdi {

// Starts the read on a thread of its own; once per process, later calls (and calls after fonts were used) do
// nothing.
void StartReadingFontConfiguration();

// Returns once a read started above has ended; at once when none was started.
void AwaitFontConfiguration();

}  // namespace gdi
