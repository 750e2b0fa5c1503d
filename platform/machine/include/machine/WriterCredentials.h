#pragma once

// Which process wrote what a Unix socket receives, as the kernel tells it with each message: a connection is
// shared by every process that holds it, so the process that connected need not be the one that writes.

#include <cstddef>

#include <sys/types.h>

namespace machine {

// Every connection the listening socket accepts from now on receives the writer's credentials with each message.
// On a stream, one receive then never joins the bytes of two writers.
bool ReceiveWriterCredentials(int listener);

// recv() that also tells which process wrote what it received: 0 when the message came without credentials.
ssize_t ReceiveFromWriter(int socket, void* buffer, size_t size, int flags, pid_t& writer);

}  // namespace machine
