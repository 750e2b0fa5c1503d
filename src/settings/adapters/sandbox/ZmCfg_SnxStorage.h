#pragma once

// Where the sandbox keeps its files ("SNX_STORDRIVEFLAGS": "<choice>;<volume letter>;<folder>") and how its
// storage is mounted ("SNX_STORMOUNTFLAGS": "<flags>;<letter>"; flags bits 0-1 the choice, 4 automatic
// mounting, 8 the mount button enabled, 16 the unmount button enabled). Writing the page fills its drive lists.

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class ZmCfg_SnxStorage : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  using EngineBoundAdapter::EngineBoundAdapter;

  // "RW_SNX_STORDRIVEFLAGS", "RW_SNX_STORMOUNTFLAGS"; empty for any other path.
  std::u16string GetKey() const override;
  // 232 without the radio group or the volume control. A folder holding ";" cannot be stored in the value:
  // "path" is marked invalid with the system's text for an invalid name and the value stays.
  DWORD ReadWidget(HELEMENT element) override;
  // 232 for an invalid element or a value with the wrong number of fields; the page is then left alone.
  DWORD WriteWidget(HELEMENT element) override;
  // The set operation's result, 0 when nothing was written; the engine's code when the configuration cannot be
  // opened.
  DWORD Save() override;
  // Integer 0 first. The engine's code when the configuration cannot be opened or the setting read (so a page
  // save never writes the unread page over the stored value); the close's result otherwise.
  DWORD Load() override;
};
