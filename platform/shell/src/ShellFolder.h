#pragma once

#include <optional>

#include "ShellItem.h"
#include "com/ComObject.h"
#include "shell/ShellFolder.h"

namespace shell {

// One browsable place of the namespace (the desktop, a shell folder, a drive or a real folder) as a folder
// object; the items it is asked about are lists relative to it.
class ShellFolder final : public com::ComObject<IShellFolder, IShellIcon> {
 public:
  explicit ShellFolder(ItemPath location);

  HRESULT QueryInterface(REFIID iid, void** object) override;

  HRESULT ParseDisplayName(HWND owner, IBindCtx* context, LPWSTR name, ULONG* eaten, PIDLIST_RELATIVE* list,
                           ULONG* attributes) override;
  HRESULT EnumObjects(HWND owner, SHCONTF flags, IEnumIDList** items) override;
  HRESULT BindToObject(PCUIDLIST_RELATIVE list, IBindCtx* context, REFIID iid, void** object) override;
  HRESULT BindToStorage(PCUIDLIST_RELATIVE list, IBindCtx* context, REFIID iid, void** object) override;
  HRESULT CompareIDs(LPARAM column, PCUIDLIST_RELATIVE first, PCUIDLIST_RELATIVE second) override;
  HRESULT CreateViewObject(HWND owner, REFIID iid, void** object) override;
  HRESULT GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items, SFGAOF* attributes) override;
  HRESULT GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items, REFIID iid, UINT* reserved,
                        void** object) override;
  HRESULT GetDisplayNameOf(PCUITEMID_CHILD item, SHGDNF flags, STRRET* name) override;
  HRESULT SetNameOf(HWND owner, PCUITEMID_CHILD item, LPCWSTR name, SHGDNF flags, PITEMID_CHILD* renamed) override;

  HRESULT GetIconOf(PCUITEMID_CHILD item, UINT flags, int* index) override;

 private:
  std::optional<ItemPath> Resolve(PCUIDLIST_RELATIVE relative) const;
  // The name as a path from the desktop: names relative to a file-system folder are joined to its path.
  std::optional<std::u16string> AbsoluteName(std::u16string_view name) const;

  ItemPath location_;
};

}  // namespace shell
