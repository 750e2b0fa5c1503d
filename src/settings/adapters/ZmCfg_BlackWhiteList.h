#pragma once

// The anti-spam shield's white or black list of senders in a text area, one entry per line. The shield keeps
// the list as one text with the entries separated by ";".

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_BlackWhiteList : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SPAM_WHITELIST" for the type word "white_list", else "RW_SPAM_BLACKLIST".
  std::u16string GetKey() const override;
  // ERROR_INVALID_HANDLE without the shield (not installed); the page's text is then left as it is.
  DWORD Save() override;
  // Takes the list also when the shield answers an error; the shield's status, or ERROR_INVALID_HANDLE
  // without the shield.
  DWORD Load() override;
};
