#pragma once

// A list of applications as the simulated firewall hands it out: a copy of one of its lists, whose release
// the journal shows.

#include <vector>

#include "AppInfoLists.h"
#include "engine/interfaces/ZfwAppInfoList.h"

namespace enginesim {

class SimulatedEngine;

class SimulatedAppInfoList final : public Zfw::CZfwAppInfoList {
 public:
  SimulatedAppInfoList(SimulatedEngine& engine, std::vector<AppInfoEntry> entries)
      : engine_(engine), entries_(std::move(entries)) {}
  DWORD Count() const override { return static_cast<DWORD>(entries_.size()); }
  bool Get(DWORD index, _EAppPathType* pathType, GUID* guid, LPCWSTR* path, LPCWSTR* iconFile,
           LPCWSTR* text3) const override;
  void Release() override;

 private:
  ~SimulatedAppInfoList() override = default;

  SimulatedEngine& engine_;
  std::vector<AppInfoEntry> entries_;
};

}  // namespace enginesim
