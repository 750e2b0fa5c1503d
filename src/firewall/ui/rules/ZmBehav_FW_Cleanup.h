#pragma once

// The firewall's rules clean-up: the application rules the firewall offers for removal, fetched on a worker
// thread of the list's own and listed with those it suggests pre-checked; "cleanup" deletes the checked rules,
// takes each out of its groups, deletes the groups that become empty and saves the rules once. Each attached
// list keeps its own fetch, and detaching waits for a fetch still running.

#include <map>
#include <memory>
#include <string_view>
#include <thread>

#include "behaviors/ZmBehav.h"
#include "crt/WinTypes.h"

class ZmAppContext;
class IZemroFirewall;

class ZmBehav_FW_Cleanup : public ZmBehav {
 public:
  // Mouse, keyboard, focus and behaviour events.
  static constexpr UINT kSubscription = 0x107;
  // What the firewall counts in for its clean-up offer.
  static constexpr DWORD kListFlags = 0xff00;

  explicit ZmBehav_FW_Cleanup(ZmAppContext& context);
  ~ZmBehav_FW_Cleanup() override;

  void attached(HELEMENT element) override;
  void detached(HELEMENT element) override;
  bool OnCommand(std::u16string_view name, HELEMENT element, HELEMENT target) override;
  void OnChannelNotify(HELEMENT element, AppEvent event) override;

 protected:
  // Waits for the list's fetch, if one runs; tests take the worker's answer this way instead of waiting.
  void FinishFetch(HELEMENT element);

 private:
  struct Fetched;
  struct Session {
    std::shared_ptr<Fetched> fetched;
    std::thread worker;
  };

  static void Fetch(std::shared_ptr<Fetched> fetched, IZemroFirewall* firewall, ZmAppContext* context);
  void StartFetch(HELEMENT element);
  void ShowRows(HELEMENT element);
  void Clean(HELEMENT element);
  void RemoveFromGroups(const GUID& application);

  ZmAppContext& context_;
  std::map<HELEMENT, Session> sessions_;
};
