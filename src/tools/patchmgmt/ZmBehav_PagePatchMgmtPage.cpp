// The software updater's page as the behaviour draws it: a box per product in the container of its status, and
// the top section with the service's state and the page's switches.

#include <exception>
#include <string>

#include "crt/Utf.h"
#include "htmlui/ZmAppContext.h"
#include "htmlui/elements/ElementHelpers.h"
#include "tools/patchmgmt/PresenceAttribute.h"
#include "tools/patchmgmt/ZmBehav_PagePatchMgmt.h"
namespace patchmgmt {
namespace {

// Keeps the drawn page in step with three application events. attached() records the page element
// that the other methods search, and detached() drops it together with the boxes. A rebuilt
// product list leads to RenderProducts(), which replaces the boxes and broadcasts a state change;
// that event leads to RefreshProductBoxes(), which refills the boxes and ends in
// UpdateTopSection(). boxes_ pairs a drawn product with its element and is rebuilt as a whole, not
// patched.
constexpr char kTopSection[] = "topsection";
constexpr char kScrollBox[] = "scroll_box";
constexpr char kActiveContainer[] = "s_boxes_ctnr";
constexpr char kIgnoredContainer[] = "s_boxes_ctnr_ignored";
constexpr char kUpToDateContainer[] = "s_boxes_ctnr_uptodate";

}  // namespace

void ZmBehav_PagePatchMgmt::attached(HELEMENT element) {
  for (const AppEvent event :
       {AppEvent::kProductsRebuilt, AppEvent::kProductStatesChanged, AppEvent::kSoftwareHealthChanged}) {
    SubscribeToNotification(event, element);
  }
  // Must precede the first FindInPage(), which gives an empty element while pageElement_ is null.
  pageElement_ = element;
  htmlayout::dom::element topSection = FindInPage(kTopSection);
  if (GetRpuClient()) {
    // The boxes are drawn when the discovery's result comes.
    DiscoverProducts();
    if (topSection.is_valid()) {
      topSection.set_attribute("status", u"scanning");
    }
  }
}

void ZmBehav_PagePatchMgmt::detached(HELEMENT element) {
  // Detaching an element other than the current page leaves the drawn state alone; the base class
  // is told either way.
  if (element == pageElement_) {
    pageElement_ = nullptr;
    boxes_.clear();
  }
  ZmBehav::detached(element);
}

void ZmBehav_PagePatchMgmt::OnChannelNotify(HELEMENT /*element*/, AppEvent event) {
  if (event == AppEvent::kProductsRebuilt) {
    RenderProducts();
  } else if (event == AppEvent::kProductStatesChanged) {
    RefreshProductBoxes();
  } else if (event == AppEvent::kSoftwareHealthChanged) {
    UpdateTopSection();
  }
}

htmlayout::dom::element ZmBehav_PagePatchMgmt::FindInPage(const char* id) const {
  return pageElement_ ? FindDescendantById(pageElement_, crt::Utf8ToUtf16(id)) : htmlayout::dom::element();
}

void ZmBehav_PagePatchMgmt::RenderProducts() {
  for (const char* id : {kUpToDateContainer, kActiveContainer, kIgnoredContainer}) {
    if (htmlayout::dom::element container = FindInPage(id); container.is_valid()) {
      container.set_text(u"");
    }
  }
  boxes_.clear();
  if (pageElement_ != nullptr) {
    for (const ProductPtr& product : GetProducts()) {
      htmlayout::dom::element box = product->CreateElement(pageElement_);
      // A product without a valid element gets no entry in boxes_, so later refreshes pass it
      // over.
      if (box.is_valid()) {
        product->Fill(box);
        boxes_.emplace_back(product, box);
      }
    }
  }
  // Has to follow the drawing, because a section's visibility depends on how many children its
  // container has by now.
  for (const char* id : {kIgnoredContainer, kActiveContainer, kUpToDateContainer}) {
    ShowSectionOf(id);
  }
  // The page is subscribed to this event itself, so its top section is updated through
  // RefreshProductBoxes() and not by a call here.
  host_.context.BroadcastNotification(AppEvent::kProductStatesChanged, 0);
}

void ZmBehav_PagePatchMgmt::ShowSectionOf(const char* containerId) const {
  const htmlayout::dom::element container = FindInPage(containerId);
  htmlayout::dom::element section = container.is_valid() ? container.parent() : htmlayout::dom::element();
  if (section.is_valid()) {
    // The style is set on the container's parent, so whatever else the section holds collapses
    // along with an empty container.
    section.set_style_attribute("visibility", container.children_count() > 0 ? u"visible" : u"collapse");
  }
}

void ZmBehav_PagePatchMgmt::RefreshProductBoxes() {
  for (const ProductPtr& product : GetProducts()) {
    for (auto& [drawn, box] : boxes_) {
      // Compares the pointers, not the ids: a box is refilled only while the list still holds the
      // very object it was drawn from. New objects need RenderProducts() first.
      if (drawn == product) {
        product->Fill(box);
      }
    }
  }
  UpdateTopSection();
}

// Until the service's status says otherwise, the page shows that it was asked to start.
void ZmBehav_PagePatchMgmt::ShowStarting() {
  if (pageElement_ == nullptr) {
    return;
  }
  if (htmlayout::dom::element topSection = FindInPage(kTopSection); topSection.is_valid()) {
    topSection.set_attribute("status", u"starting");
  }
  const htmlayout::dom::element page(pageElement_);
  // Posted, not sent, so the handlers run after this method has returned.
  page.post_event(UI_STATE_CHANGED, 0, pageElement_);
}

void ZmBehav_PagePatchMgmt::UpdateTopSection() {
  if (pageElement_ == nullptr) {
    return;
  }
  LONG state = 0;
  try {
    Server server;
    state = QueryServerState(server);
  } catch (const std::exception&) {
    // Counts as a service that is not running.
  }
  const bool updateAllPossible = IsUpdateAllPossible();
  if (htmlayout::dom::element topSection = FindInPage(kTopSection); topSection.is_valid()) {
    // Both conditions are needed: a running service without a client still shows as inactive. This
    // also replaces an earlier "scanning" or "starting".
    topSection.set_attribute("status", state == kServiceRunning && GetRpuClient() ? u"active" : u"inactive");
    SetPresence(topSection, "errors", HasVisibleFailure());
    SetPresence(topSection, "update_all_possible", updateAllPossible);
    SetPresence(topSection, "autoupdate", host_.actions.IsAutoUpdateOn());
    SetPresence(topSection, "show_offer", host_.actions.ShouldShowChromeOffer());
  }
  if (htmlayout::dom::element scrollBox = FindInPage(kScrollBox); scrollBox.is_valid()) {
    SetPresence(scrollBox, "update_all_possible", updateAllPossible);
  }
  const htmlayout::dom::element page(pageElement_);
  page.post_event(UI_STATE_CHANGED, 0, pageElement_);
}

}  // namespace patchmgmt
