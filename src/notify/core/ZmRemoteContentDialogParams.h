#pragma once

// A request for a remote-content dialog. `url` names the page resource the requester wants shown,
// `dialogText` the full request address the popup scheduler builds and the dialog loads as its content.

#include <cstdint>
#include <memory>

#include "crt/WinTypes.h"
#include "mfc/CString.h"
#include "notify/core/ZmPopupParams.h"

class ZmRemoteContentDialogParams : public ZmPopupParams {
 public:
  ZmRemoteContentDialogParams() = default;
  // Every field but `reserved`, which a copy starts at 0.
  ZmRemoteContentDialogParams(const ZmRemoteContentDialogParams& other);
  ZmRemoteContentDialogParams& operator=(const ZmRemoteContentDialogParams&) = delete;
  ~ZmRemoteContentDialogParams() override = default;

  std::unique_ptr<ZmPopupParams> Clone() const override;
  // Empties the three texts.
  void DestroyTexts();

  CString url;
  int32_t visible = 1;
  int32_t elementId = 0;
  CString urlSuffix;
  BYTE noResult = 0;
  BYTE resultDelivered = 0;
  CString dialogText;
  int32_t reserved = 0;
};
