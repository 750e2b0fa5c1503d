#pragma once

// Where an internet address is: a summary (its location, host name and ping time on a world map), a traceroute
// (each hop on the way as a pin, arrows between places) and a whois section. Opened for an address by the
// connections page and the other firewall pages. The lookups run on workers that write the map files the page's
// map controls read and report here by posted messages; the dialog stays responsive and shows the traceroute's
// progress.

#include <memory>
#include <string>
#include <string_view>

#include "crt/WinTypes.h"
#include "firewall/ui/addresses/GeoIpWorkers.h"
#include "htmlui/dialogs/ZmHtm_Dialog.h"

class ZmAppContext;

enum class GeoIpMode : int { kSummary = 0, kTraceroute = 1, kWhois = 2 };

class ZfwDlg_GeoIP : public ZmHtm_Dialog {
 public:
  // `address` as the user gave it (white space around it is dropped); any mode but summary and traceroute is
  // whois. The workers use the application's utility object.
  ZfwDlg_GeoIP(ZmAppContext& context, std::u16string_view address, int mode);
  ~ZfwDlg_GeoIP() override;

  BOOL OnInitDialog() override;
  LRESULT OnDocumentComplete(UINT uid) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool HandleHtmlCommand(ZmHtm_Command& command) override;

 protected:
  // Runs the worker on a thread of its own; overridden by tests to run it at once.
  virtual bool StartWorker(std::shared_ptr<GeoIpWork> work, void (*run)(GeoIpWork&));
  // The message box of a refused address or a failed lookup.
  virtual void ShowMessage(const std::u16string& text);

 private:
  struct Map {
    const char16_t* pleaseWait;
    const char16_t* shown;     // the element the finished map shows in
    const char16_t* location;  // the element whose place the map window takes
    void (*run)(GeoIpWork&);
    std::shared_ptr<GeoIpWork> work;
    bool done = false;
  };

  void Start(Map& map);
  void TurnOnModesTab();
  void ShowMap(Map& map);
  void SwitchTo(Map& shown, Map& hidden);
  void OnFinished(Map& map);
  void OnAddressRefused(bool isPrivate);
  void OnLookupFailed(UINT message, DWORD code);
  void OnTracerouteStarted(WPARAM most);
  void OnTracerouteProgress(WPARAM hops);
  void UpdatePleaseWait();
  std::u16string ErrorText(DWORD code);
  // The control window of the element, or null when it has none of its own.
  HWND MapWindow(const char16_t* id) const;

  ZmAppContext& context_;
  const std::u16string address_;
  const GeoIpMode mode_;
  Map summary_;
  Map traceroute_;
};
