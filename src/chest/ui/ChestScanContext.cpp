/*
 * Maps a path reported by the scan back to the chest entry whose copy it belongs to.
 */
#include "chest/ui/ChestScanContext.h"

#include "crt/CaseFold.h"

namespace {

bool IsInnerObjectSeparator(char16_t character) {
  return character == u'\\' || character == u'/' || character == u'|' || character == u':';
}

bool IsCopyOrInside(std::u16string_view copyPath, std::u16string_view scannedPath) {
  if (scannedPath.size() < copyPath.size() ||
      !crt::EqualsIgnoreAsciiCase(scannedPath.substr(0, copyPath.size()), copyPath)) {
    return false;
  }
  // The character after the prefix decides: for the copy "C:\T\1", the path "C:\T\12" is refused,
  // while "C:\T\1|a.exe" is accepted. It is read only when the path is longer than the copy's.
  return scannedPath.size() == copyPath.size() || IsInnerObjectSeparator(scannedPath[copyPath.size()]);
}

}  // namespace

int FindExtractedEntry(const ChestScanContext& context, std::u16string_view scannedPath) {
  for (size_t index = 0; index < context.entries.size(); ++index) {
    if (IsCopyOrInside(context.entries[index].copyPath, scannedPath)) {
      return static_cast<int>(index);
    }
  }
  return -1;
}
