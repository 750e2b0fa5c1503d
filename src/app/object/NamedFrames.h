#pragma once

// The frames the application keeps by name: made on first use and kept until exit, so a closed frame's window
// is made again on the same object.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "app/frame/ZmDlg_Settings.h"

class FrameHost;
class IZemroCore;
class ParamMap;

class NamedFrames {
 public:
  // `host` is handed to the frames made here.
  explicit NamedFrames(FrameHost& host) : host_(host) {}

  // A settings frame for the page is made when none is kept under its name.
  ZmDlg_Settings* PageFrame(const std::u16string& page);
  // Null when nothing is kept under the key.
  ZmDlg_Settings* Find(const std::u16string& key) const;
  // Keeps `frame` under the key; the object kept there before is deleted, its window with it.
  ZmDlg_Settings* Replace(const std::u16string& key, std::unique_ptr<ZmDlg_Settings> frame);
  // Shows the frame modeless over the desktop, its window made on the resource with the parameters when it has
  // none (the caption "title", else the name of the edition `core` reports), and gives it the focus. A null
  // frame shows nothing.
  static void Show(ZmDlg_Settings* frame, std::u16string_view resource, const ParamMap& parameters, int showCommand,
                   IZemroCore* core);
  // Deletes every kept frame with its window.
  void Clear() { frames_.clear(); }

 private:
  FrameHost& host_;
  std::map<std::u16string, std::unique_ptr<ZmDlg_Settings>> frames_;
};
