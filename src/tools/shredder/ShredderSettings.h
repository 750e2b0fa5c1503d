#pragma once

// The shredder's settings in the engine's store ("zemrocfg://zemro5/Shredder/<Key>"), read and written through
// the engine core.

#include <cstdint>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"

class IZemroCore;

namespace shredder {

// The three operations, in the order of their codes; also the `Shred<Op>Alg` and `Shred<Op>Numpass` names.
enum class Operation : int32_t { kFiles = 0, kFreeSpace = 1, kPartition = 2 };

std::u16string SettingUrl(std::u16string_view key);
// `fallback` when the setting cannot be read.
int32_t ReadIntSetting(IZemroCore& core, std::u16string_view key, int32_t fallback);
// Empty when the setting cannot be read in `room` characters.
std::u16string ReadTextSetting(IZemroCore& core, std::u16string_view key, DWORD room);
DWORD WriteTextSetting(IZemroCore& core, std::u16string_view key, std::u16string_view value);

// The paths list, read into a buffer of 1,024 characters doubled while the engine answers 122, up to 131,072
// characters. The engine's status: 122 still at the largest buffer.
DWORD ReadPathsList(IZemroCore& core, std::u16string& paths);

struct PassChoice {
  DWORD algorithm = 2;
  DWORD passes = 1;
};
// The operation's algorithm and its number of passes: 26 for algorithm 0, 3 for algorithm 1, otherwise the stored
// count limited to 1..100, which is written back.
PassChoice ChoosePasses(IZemroCore& core, Operation operation);

// The root of the drive whose character code a setting holds ("D:\" for 68); empty for 0, a code that is no
// drive letter, or a failed read.
std::u16string StoredDriveRoot(IZemroCore& core, std::u16string_view key);

}  // namespace shredder
