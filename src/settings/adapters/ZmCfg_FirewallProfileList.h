#pragma once

// The firewall's networks as the table of the firewall settings page: name, gateway address, a drop-down
// "home" or "airport" and a sharing box that tells "home" (sharing) from "work" (none). The firewall's records
// keep everything the page does not show, and a save passes those bytes back as they were.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/adapters/EngineBoundAdapter.h"
#include "settings/interfaces/ZmCfg_Item.h"

class IZemroFirewall;

// A page whose table has no row template.
inline constexpr DWORD kNoRowTemplate = 1104;

class ZmCfg_FirewallProfileList : public EngineBoundAdapter<ZmCfg_Item> {
 public:
  struct Row {
    std::u16string name;
    // "home", "work", "airport", or empty for a mode the page does not know.
    std::u16string profile;
    std::u16string address;
  };

  using EngineBoundAdapter::EngineBoundAdapter;

  // The base state, the rows and the current network's index.
  void Copy(const ZmCfg_Item* other) override;
  // "RW_FW_PROFILES".
  std::u16string GetKey() const override;
  // Rows from the table; the value becomes the current network's gateway address (empty when none is marked).
  DWORD ReadWidget(HELEMENT element) override;
  // One row of "thelist" per network, made from its template; kNoRowTemplate without one.
  DWORD WriteWidget(HELEMENT element) override;
  // Each firewall profile that has a row goes back with the row's name and mode; the current network's mode
  // takes effect at once. A save that read no row leaves the profiles alone, so a broken page cannot delete
  // them all.
  DWORD Save() override;
  DWORD Load() override;

  // The record to store for one firewall record: its copy with the name and mode of the row that has its
  // address; nothing when no row has it.
  std::optional<std::vector<BYTE>> MakeRecord(const BYTE* record) const;

  const std::vector<Row>& Rows() const { return rows_; }
  int32_t CurrentIndex() const { return current_; }

 private:
  // The firewall's profiles that have a row, remade from the rows; the firewall's status.
  DWORD StoreProfiles(IZemroFirewall& firewall) const;

  std::vector<Row> rows_;
  int32_t current_ = -1;
};
