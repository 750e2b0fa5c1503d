/*
 * Holds two icon handles that Load fills and Destroy empties; ForSize answers from them without
 * loading anything, so callers need to ask between those two calls.
 */
#include "app/object/ApplicationIcons.h"

#include "gdi/Images.h"
#include "mfc/AfxResources.h"
#include "modules/Modules.h"
#include "win32/Messages.h"

namespace {

constexpr WORD kAppIconId = 128;
constexpr WORD kSmallIconId = 145;

}  // namespace

void ApplicationIcons::Load() {
  const LPCWSTR big = MAKEINTRESOURCEW(kAppIconId);
  big_.reset(LoadIconW(AfxFindResourceHandle(big, RT_GROUP_ICON), big));
  small_.reset(static_cast<HICON>(LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(kSmallIconId), IMAGE_ICON, 0, 0,
                                             LR_DEFAULTSIZE | LR_SHARED)));
}

void ApplicationIcons::Destroy() {
  big_.reset();
  small_.reset();
}

// Any size other than ICON_BIG, ICON_SMALL2 included, gets the small icon.
HICON ApplicationIcons::ForSize(WPARAM size) const { return size == ICON_BIG ? big_.get() : small_.get(); }
