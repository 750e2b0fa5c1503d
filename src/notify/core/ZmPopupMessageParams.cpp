/*
 * Builds and copies message-popup requests. Clone runs the copy constructor, so the member list
 * there decides what a queued request still carries when it is shown.
 */
#include "notify/core/ZmPopupMessageParams.h"

#include <utility>

ZmPopupMessageParams::ZmPopupMessageParams() : ZmPopupParams(kPopupKindMessage) {}

// type comes before popupFlags and both are int32_t, so swapped arguments compile without
// complaint. Handler, deferral and silent-mode fields keep the base defaults; the caller sets them
// afterwards, as MakeToaster does for the first two.
ZmPopupMessageParams::ZmPopupMessageParams(LPCWSTR messageText, LPCWSTR secondMessageText, int32_t type,
                                           int32_t popupFlags, CString pageInitParam, int32_t lifeTime,
                                           LPCWSTR popupTemplate, LPCWSTR content, int32_t owner, HMODULE module,
                                           std::shared_ptr<ZmToasterFactory> popupFactory)
    : ZmPopupParams(kPopupKindMessage),
      text(messageText),
      secondText(secondMessageText),
      flags(popupFlags),
      messageType(type),
      initParam(std::move(pageInitParam)),
      templateId(popupTemplate),
      contentRef(content),
      lifeTimeSeconds(lifeTime),
      ownerId(owner),
      resourceModule(module),
      factory(std::move(popupFactory)) {}

// Written out by hand to leave one field behind, so a new field must be added here or clones
// silently lose it.
ZmPopupMessageParams::ZmPopupMessageParams(const ZmPopupMessageParams& other)
    : ZmPopupParams(other),
      text(other.text),
      secondText(other.secondText),
      flags(other.flags),
      messageType(other.messageType),
      namedTexts(other.namedTexts),
      initParam(other.initParam),
      templateId(other.templateId),
      contentRef(other.contentRef),
      lifeTimeSeconds(other.lifeTimeSeconds),
      ownerId(other.ownerId),
      resourceModule(other.resourceModule),
      factory(other.factory) {}

std::unique_ptr<ZmPopupParams> ZmPopupMessageParams::Clone() const {
  return std::make_unique<ZmPopupMessageParams>(*this);
}

void ZmPopupMessageParams::SetFactory(std::shared_ptr<ZmToasterFactory> popupFactory) {
  factory = std::move(popupFactory);
}
