#pragma once

// The base of the always-on-top notification dialogs: once initialised, the window comes to the foreground
// and stays above the others.

#include "htmlui/ZmHtm_Dialog.h"

class ZmHtm_DlgTopmost : public ZmHtm_Dialog {
 public:
  using ZmHtm_Dialog::ZmHtm_Dialog;

  BOOL OnInitDialog() override;
};
