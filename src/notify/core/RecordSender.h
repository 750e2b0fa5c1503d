#pragma once

// Records travel by pointer only between threads of this process: a pointer relayed from another process
// points into that process and means nothing here.

namespace notify {

// Whether the message the calling thread handles came from a thread of this process.
bool RecordComesFromThisProcess();

}  // namespace notify
