#pragma once

// The alert toasters' requests: the body as the pool gave it filled, the title upper-cased, shown until the
// user closes it unless the type's display time says otherwise.

#include <cstdint>
#include <string>

#include "crt/WinTypes.h"
#include "notify/ZmPopupMessageParams.h"

inline constexpr int32_t kAlertToasterLifeTime = -1;
inline constexpr char16_t kAlertToasterTemplate[] = u"IDR_HTM_TASKBAR_POPUP";

ZmPopupMessageParams MakeAlertToaster(const std::u16string& body, const std::u16string& title, int32_t messageType,
                                      int32_t flags, const std::u16string& initParam = {},
                                      LPCWSTR templateId = kAlertToasterTemplate);
