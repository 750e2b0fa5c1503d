#pragma once

// Where the machine prefix's Unix sockets live. A socket's address holds at most 107 bytes, which a prefix deep
// in a checkout leaves no room for, so they live outside the prefix in a short folder of the user's own: the
// user's base ($XDG_RUNTIME_DIR/zemro, else zemro-<uid> under the temporary folder, mode 0700) holds one folder
// for each prefix, named after a hash of the prefix's real path, so that every process of one prefix finds the
// same folder however it names the prefix. Another user's sockets (a service's) are looked for in that user's
// base under the temporary folder, as its runtime folder is its own; it serves others only where an
// administrator opened the way to it.

#include <filesystem>

#include <sys/types.h>

namespace machine {

// The calling user's base folder; nothing is made.
std::filesystem::path SocketBase();
// The base of `user`: the caller's own for the caller, else that user's under the temporary folder.
std::filesystem::path SocketBaseOf(uid_t user);
// The prefix's own folder in the caller's base, or in the base of `user`; nothing is made.
std::filesystem::path SocketFolder();
std::filesystem::path SocketFolderOf(uid_t user);
// Makes the base and the prefix's folder (mode 0700) when missing and returns the prefix's folder. Throws
// std::system_error saying which folder and why when one cannot be made, or when the base is not a real folder
// of this user that nobody else can write (another user may have put one in the shared temporary folder).
std::filesystem::path MakeSocketFolder();
// Removes the prefix's folder with everything in it; the base stays for the user's other prefixes.
void RemoveSocketFolder();

}  // namespace machine
