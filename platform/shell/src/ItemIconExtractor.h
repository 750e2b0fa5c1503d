#pragma once

#include "ShellItem.h"
#include "com/ComObject.h"
#include "shell/ExtractIcon.h"

namespace shell {

// The icon extractor of one namespace item.
class ItemIconExtractor final : public com::ComObject<IExtractIconW> {
 public:
  explicit ItemIconExtractor(ItemPath item);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT GetIconLocation(UINT flags, LPWSTR location, UINT size, int* index, UINT* answerFlags) override;
  HRESULT Extract(LPCWSTR location, UINT index, HICON* large, HICON* small, UINT sizes) override;

 private:
  bool IsFile() const;
  // The icon at one size: from the location for a file; for another item the system picture of its kind, when the
  // location is the item's parsing name ("*" names no icon).
  HICON IconAt(LPCWSTR location, UINT index, int size) const;

  ItemPath item_;
};

}  // namespace shell
