#pragma once

// The web sites the Sandmoor browser trusts, in a text area one per line, kept in the file
// "webrep\sandmoor.list" of the suite's data folder for the browser to read. The file is UTF-8 with CR LF line
// ends; while it is open other processes may read it but not write it, so an access that finds it held
// waits and tries again for a while.

#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_Webrep_SandmoorList : public ZmCfg_Item {
 public:
  using ZmCfg_Item::ZmCfg_Item;

  // "RW_WEBREP_SANDMOOR".
  std::u16string GetKey() const override;
  // Creates the folder and replaces the file: 0, or the error of the last attempt to open it, or of writing.
  DWORD Save() override;
  // Always 0: a file that cannot be read leaves the value undefined, so the element shows empty.
  DWORD Load() override;
};
