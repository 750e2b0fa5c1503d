#pragma once

// The remote toaster after a definitions update. Its content may carry a display counter
// ("online_content_counter": its value the limit, its "property" the counter's name): once the counter has
// reached the limit the toaster closes before it shows, and each time the content is sized one display is
// counted. The placeholders in the content's addresses are filled in before they are fetched.

#include <memory>
#include <string>

#include "notify/core/ZmToasterFactory.h"
#include "notify/toasters/ZmHtm_PopupWithChildFrame.h"

class VisitorDigestHost;
class ZmAppContext;

class ZmOnlinePopupVpsUpdated : public ZmHtm_PopupWithChildFrame {
 public:
  // `digests` makes the visitor ids of the content's addresses; the engine of `context` keeps the counters.
  ZmOnlinePopupVpsUpdated(VisitorDigestHost& digests, ZmAppContext& context) : digests_(digests), context_(context) {}

  // A new factory at each call; the requests that hold it share it.
  static std::shared_ptr<ZmToasterFactory> GetFactory(VisitorDigestHost& digests, ZmAppContext& context);

  void SizeToContent() override;
  void OnDocumentLoaded(UINT uid) override;

  const std::u16string& CounterName() const { return counterName_; }

 private:
  // True when the counter has reached its limit, so the toaster is on its way out.
  bool CloseAtCounterLimit(const htmlayout::dom::element& content);
  void FillAddresses(const htmlayout::dom::element& content);

  VisitorDigestHost& digests_;
  ZmAppContext& context_;
  std::u16string counterName_;
};
