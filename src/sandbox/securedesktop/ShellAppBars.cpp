/*
 * Answers app-bar requests from a list of records and a table of four screen edges.
 * OnAppBarMessage tells the pipe writer, then picks the answer by message number, using helpers
 * that find, add or drop records. Auto-hide bars sit in the same list as ordinary ones and also
 * hold an edge in the table, so the two must change together.
 */
#include "sandbox/securedesktop/ShellAppBars.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sandbox {
namespace {

// Copies just the four sides, so the size, window and edge words of the target stay as they were.
void CopyRectangle(const AppBarData& from, AppBarData& to) {
  to.left = from.left;
  to.top = from.top;
  to.right = from.right;
  to.bottom = from.bottom;
}

notify::PipeMessage AppBarNotice(UINT message, const AppBarData& record) {
  notify::PipeMessage notice;
  notice.code = notify::kPipeNotifyIcon;
  notice.iconAction = message;
  std::memcpy(notice.iconData.data(), &record, sizeof record);
  return notice;
}

}  // namespace

ShellAppBars::ShellAppBars(HWND owner, PipeWriter writePipeMessage)
    : owner_(owner), writePipeMessage_(std::move(writePipeMessage)) {}

LRESULT ShellAppBars::OnAppBarMessage(UINT message, AppBarData& record) {
  // Sent before the switch, so the pipe carries the record as the program sent it, even for
  // message numbers answered with 0.
  writePipeMessage_(AppBarNotice(message, record));
  switch (message) {
    case ABM_NEW:
      return AddAppBar(record);
    case ABM_REMOVE:
      return RemoveRequested(record);
    case ABM_QUERYPOS:
    case ABM_SETPOS:
    case ABM_GETTASKBARPOS: {
      const std::shared_ptr<CAppBar> bar = FindAppBar(record);
      if (bar == nullptr) {
        return 0;
      }
      AppBarData& stored = bar->Record();
      // Setting stores the caller's rectangle and edge. A query gets the stored rectangle only for
      // the stored edge: with edge 3 stored, a query for edge 1 leaves the caller's rectangle
      // alone and still answers 1.
      if (message == ABM_SETPOS) {
        CopyRectangle(record, stored);
        stored.edge = record.edge;
      } else if (message == ABM_GETTASKBARPOS || record.edge == stored.edge) {
        CopyRectangle(stored, record);
      }
      return 1;
    }
    case ABM_GETSTATE:
      return kAppBarAlwaysOnTop;
    case ABM_ACTIVATE:
    case ABM_WINDOWPOSCHANGED:
    case ABM_SETSTATE:
      return 1;
    case ABM_GETAUTOHIDEBAR:
      return AutoHideBarOn(record.edge);
    case ABM_SETAUTOHIDEBAR:
      return SetAutoHideBar(record);
    default:
      return 0;
  }
}

std::shared_ptr<CAppBar> ShellAppBars::FindAppBar(const AppBarData& request) const {
  const auto found = std::ranges::find_if(bars_, [&](const std::shared_ptr<CAppBar>& bar) {
    return bar->Record().size == request.size && bar->Record().window == request.window;
  });
  return found != bars_.end() ? *found : nullptr;
}

void ShellAppBars::RemoveAppBar(const std::shared_ptr<CAppBar>& bar) { std::erase(bars_, bar); }

bool ShellAppBars::ClaimAutoHideEdge(uint32_t edge) {
  // Edges run from 0 to 3; a request for 4 is refused before the table is read.
  if (edge >= heldEdges_.size() || heldEdges_[edge]) {
    return false;
  }
  heldEdges_[edge] = true;
  return true;
}

void ShellAppBars::ReleaseAutoHideEdge(uint32_t edge) {
  if (edge < heldEdges_.size()) {
    heldEdges_[edge] = false;
  }
}

LRESULT ShellAppBars::AddAppBar(const AppBarData& request) {
  if (FindAppBar(request) != nullptr) {
    return 0;
  }
  bars_.push_back(std::make_shared<CAppBar>(owner_, request, false));
  return 1;
}

LRESULT ShellAppBars::RemoveRequested(const AppBarData& request) {
  const std::shared_ptr<CAppBar> bar = FindAppBar(request);
  if (bar == nullptr) {
    return 0;
  }
  // Only an auto-hide record owns its edge; an ordinary bar may name an edge that another bar
  // holds, which must stay held.
  if (bar->AutoHide()) {
    ReleaseAutoHideEdge(bar->Record().edge);
  }
  RemoveAppBar(bar);
  return 1;
}

LRESULT ShellAppBars::SetAutoHideBar(const AppBarData& request) {
  // The claim comes last because it changes the table: a window that never announced itself must
  // not take an edge. A second claim of edge 3 answers 0 and adds no record.
  if (FindAppBar(request) == nullptr || !ClaimAutoHideEdge(request.edge)) {
    return 0;
  }
  auto bar = std::make_shared<CAppBar>(owner_, request, true);
  // The record keeps the edge it claimed, so that its removal frees that edge and the edge's bar is found by it.
  bar->Record().edge = request.edge;
  bars_.push_back(std::move(bar));
  return 1;
}

LRESULT ShellAppBars::AutoHideBarOn(uint32_t edge) const {
  const auto found = std::ranges::find_if(
      bars_, [edge](const std::shared_ptr<CAppBar>& bar) { return bar->AutoHide() && bar->Record().edge == edge; });
  return found != bars_.end() ? static_cast<LRESULT>((*found)->Record().window) : 0;
}

}  // namespace sandbox
