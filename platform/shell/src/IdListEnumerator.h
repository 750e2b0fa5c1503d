#pragma once

#include <vector>

#include "ShellItem.h"
#include "com/ComObject.h"
#include "shell/ShellFolder.h"

namespace shell {

// The children a folder had when it was asked, handed out as one-item lists the caller frees.
class IdListEnumerator final : public com::ComObject<IEnumIDList> {
 public:
  explicit IdListEnumerator(std::vector<ShellItem> items, size_t next = 0);

  HRESULT QueryInterface(REFIID iid, void** object) override;
  HRESULT Next(ULONG count, PITEMID_CHILD* items, ULONG* fetched) override;
  HRESULT Skip(ULONG count) override;
  HRESULT Reset() override;
  HRESULT Clone(IEnumIDList** copy) override;

 private:
  std::vector<ShellItem> items_;
  size_t next_;
};

}  // namespace shell
