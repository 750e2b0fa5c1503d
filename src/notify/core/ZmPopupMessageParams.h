#pragma once

// A request for a message popup (toaster). The popup window fills `resultText`; copies start without it, so a
// page added to an open popup or the window's own copy never carries an earlier answer.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "notify/core/ZmPopupParams.h"
#include "notify/core/ZmToasterFactory.h"

inline constexpr int32_t kNoPopupMessageType = -1;

class ZmPopupMessageParams : public ZmPopupParams {
 public:
  using NamedTexts = std::map<std::u16string, std::u16string>;

  ZmPopupMessageParams();
  // `secondText` may be null.
  ZmPopupMessageParams(LPCWSTR messageText, LPCWSTR secondMessageText, int32_t type, int32_t popupFlags,
                       CString pageInitParam, int32_t lifeTime, LPCWSTR popupTemplate, LPCWSTR content, int32_t owner,
                       HMODULE module, std::shared_ptr<ZmToasterFactory> popupFactory);
  // Everything but `resultText`; the copy shares the factory.
  ZmPopupMessageParams(const ZmPopupMessageParams& other);
  ZmPopupMessageParams& operator=(const ZmPopupMessageParams&) = delete;
  ~ZmPopupMessageParams() override = default;

  std::unique_ptr<ZmPopupParams> Clone() const override;
  void SetFactory(std::shared_ptr<ZmToasterFactory> popupFactory);

  CString text;
  CString secondText;
  // 0x1 "show_popup", 0x2 "submit", 0x4 "exclude", 0x10 "more_info", 0x20 "twitter" on the page's body;
  // 0x8 and 0x400 offers made on closing; 0x80 not topmost; 0x100 remote-content popup of remote kind 7.
  int32_t flags = 0;
  // 0..12 joins an open popup of the same type and chooses its style and display time.
  int32_t messageType = kNoPopupMessageType;
  NamedTexts namedTexts;
  CString initParam;
  CString templateId;
  // A remote-content element id in decimal; empty: the popup shows `text`.
  CString contentRef;
  // 0: open until the user closes it.
  int32_t lifeTimeSeconds = 0;
  int32_t ownerId = 0;
  HMODULE resourceModule = nullptr;
  CString resultText;
  // Null: a plain popup.
  std::shared_ptr<ZmToasterFactory> factory;
};
