#pragma once

// The base of the always-on-top notification dialogs: frameless, without a parent, and once initialised the
// window comes to the foreground and stays above the others.

#include "htmlui/dialogs/ZmHtm_Dialog.h"

inline constexpr UINT kTopmostDialogFlags = kDialogFrameless | kDialogRegionToo;

class ZmHtm_DlgTopmost : public ZmHtm_Dialog {
 public:
  ZmHtm_DlgTopmost();

  BOOL OnInitDialog() override;

 protected:
  // A notification is sized by its content each time: a size the user once gave it must not hide a new text.
  void NeverRestoreSavedSize();
};
