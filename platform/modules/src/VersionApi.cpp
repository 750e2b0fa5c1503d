/*
 * Answers the Windows version-information calls from a module's version resource. The size call
 * and the copy call each read the resource afresh, so a caller asks for the size, allocates, then
 * fetches the block. VerQueryValueW works on the caller's block alone: it walks the tree of nodes
 * along a backslash-separated path and answers a pointer into that block, which must therefore
 * outlive the answer.
 */
#include <cstring>
#include <string>
#include <vector>

#include "crt/CaseFold.h"
#include "crt/ErrorCodes.h"
#include "crt/LastError.h"
#include "crt/Utf.h"
#include "modules/Modules.h"
#include "modules/Version.h"

namespace {

// The file's version resource, or an error code.
DWORD ReadVersionResource(LPCWSTR fileName, std::vector<uint8_t>& resource) {
  if (!fileName) {
    return ERROR_INVALID_PARAMETER;
  }
  HMODULE module = LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) {
    // The version functions read the file rather than load it, so a missing file is reported as such.
    return GetLastError() == ERROR_MOD_NOT_FOUND ? ERROR_FILE_NOT_FOUND : GetLastError();
  }
  DWORD error = ERROR_RESOURCE_TYPE_NOT_FOUND;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), RT_VERSION)) {
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    // Copied out now, since the bytes belong to the module that is freed below.
    resource.assign(bytes, bytes + SizeofResource(module, found));
    error = ERROR_SUCCESS;
  }
  FreeLibrary(module);
  return error;
}

// One node of the version tree, read in place; offsets count from the start of the block, where every
// node is aligned to 4 bytes.
struct VersionNode {
  size_t start = 0;
  size_t end = 0;
  // Counts UTF-16 units when type is 1, bytes otherwise.
  uint16_t valueLength = 0;
  uint16_t type = 0;
  std::u16string key;
  size_t valueOffset = 0;
  size_t childrenOffset = 0;
};

// Rounds up to a multiple of 4: 30 becomes 32, and 32 stays.
size_t Aligned(size_t offset) { return (offset + 3) & ~static_cast<size_t>(3); }

uint16_t WordAt(const uint8_t* block, size_t offset) {
  uint16_t word = 0;
  std::memcpy(&word, block + offset, sizeof word);
  return word;
}

// Reads three words (length, value length, type), the key up to its zero, then places value and
// children at aligned offsets. For "Translation" at 0 the key's zero ends at 30, so the value
// starts at 32 and, being 4 bytes long, puts the children at 36. False means the node overruns
// limit or its value overruns the node.
bool ReadNode(const uint8_t* block, size_t start, size_t limit, VersionNode& node) {
  if (start + 6 > limit) {
    return false;
  }
  node.start = start;
  node.end = start + WordAt(block, start);
  node.valueLength = WordAt(block, start + 2);
  node.type = WordAt(block, start + 4);
  // A length shorter than the header is refused too: with length 0 FindChild would stay at the
  // same offset for ever.
  if (node.end > limit || node.end < start + 6) {
    return false;
  }
  size_t at = start + 6;
  node.key.clear();
  for (; at + 2 <= node.end; at += 2) {
    const uint16_t unit = WordAt(block, at);
    if (unit == 0) {
      break;
    }
    node.key += static_cast<char16_t>(unit);
  }
  node.valueOffset = Aligned(at + 2);
  const size_t valueBytes = node.type == 1 ? node.valueLength * 2u : node.valueLength;
  node.childrenOffset = Aligned(node.valueOffset + valueBytes);
  return node.valueOffset + valueBytes <= node.end;
}

bool FindChild(const uint8_t* block, const VersionNode& parent, std::u16string_view key, VersionNode& child) {
  // Siblings start at the aligned end of the one before. For a leaf the first offset is already at
  // or past parent.end, so the loop does not run.
  for (size_t at = parent.childrenOffset; at < parent.end; at = Aligned(child.end)) {
    if (!ReadNode(block, at, parent.end, child)) {
      return false;
    }
    if (crt::EqualsIgnoreAsciiCase(child.key, key)) {
      return true;
    }
  }
  return false;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR fileName, LPDWORD handle) {
  if (handle) {
    *handle = 0;
  }
  std::vector<uint8_t> resource;
  const DWORD error = ReadVersionResource(fileName, resource);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return 0;
  }
  return static_cast<DWORD>(resource.size());
}

BOOL GetFileVersionInfoW(LPCWSTR fileName, DWORD, DWORD length, LPVOID data) {
  std::vector<uint8_t> resource;
  const DWORD error = data ? ReadVersionResource(fileName, resource) : ERROR_INVALID_PARAMETER;
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  // A cut block would let VerQueryValueW, which is given no size, read past the caller's buffer.
  if (length < resource.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(data, resource.data(), resource.size());
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length) {
  if (!block || !subBlock || !buffer) {
    return FALSE;
  }
  const auto* bytes = static_cast<const uint8_t*>(block);
  VersionNode node;
  // No size is passed in, so the length in the root's first word serves as the limit.
  if (!ReadNode(bytes, 0, WordAt(bytes, 0), node)) {
    return FALSE;
  }
  const std::u16string_view path(subBlock, crt::WideLength(subBlock));
  size_t from = 0;
  // Empty pieces are skipped, so a leading backslash does no harm and the path "\" stays at the
  // root. After the last piece from becomes path.size() + 1, which ends the loop.
  while (from <= path.size()) {
    size_t to = path.find(u'\\', from);
    if (to == std::u16string_view::npos) {
      to = path.size();
    }
    const std::u16string_view key = path.substr(from, to - from);
    VersionNode child;
    if (!key.empty()) {
      if (!FindChild(bytes, node, key, child)) {
        return FALSE;
      }
      node = child;
    }
    from = to + 1;
  }
  *buffer = const_cast<uint8_t*>(bytes + node.valueOffset);
  if (length) {
    *length = node.valueLength;
  }
  // A node that only groups others, with a value length of 0, is found but still answers FALSE.
  return node.valueLength > 0 ? TRUE : FALSE;
}
