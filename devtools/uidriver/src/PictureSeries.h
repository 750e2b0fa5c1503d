#pragma once

// The pictures of a run, written into one folder: a window's picture is written only when it differs from the
// last one written of that window, so a run's pictures show what changed. Each is named
// NNNN-<class>-<name>.png, NNNN counting the pictures written and <name> the window's title or, for a window
// without one, the name of the page it shows.

#include <map>
#include <string>
#include <vector>

#include "crt/WinTypes.h"

namespace uidriver {

struct WindowShot {
  HWND window = nullptr;
  std::u16string className;
  std::u16string name;
  std::string png;
};

class PictureSeries {
 public:
  explicit PictureSeries(std::string folder);

  // Writes the shots that differ from their window's last picture; answers the paths written.
  std::vector<std::string> Write(const std::vector<WindowShot>& shots);

 private:
  std::string folder_;
  unsigned written_ = 0;
  std::map<HWND, std::string> lastPictures_;
};

}  // namespace uidriver
