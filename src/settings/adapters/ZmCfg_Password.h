#pragma once

// The settings password ("password:<store>/<Section>/<Key>"): it never loads, so the field always starts
// empty and an empty field means "unchanged". Protection is switched off by its own switch, not by an empty
// password.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_Password : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_PASSWORD_PROPERTY".
  std::u16string GetKey() const override;
  // A typed text goes to the property at the path; an empty one stores nothing (status 0).
  DWORD Save() override;
  // The empty text; status 0.
  DWORD Load() override;
};
