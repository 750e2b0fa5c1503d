/*
 * Turns popup requests into toaster windows and keeps them in one list, whose order of making is
 * also the stacking order that the shifting and packing code walks. Show sends a request down one
 * of three ways: a page on an open toaster, a new toaster through CreateToaster, or a refusal told
 * to the request's handler. A toaster that leaves comes back through OnPopupClosing and
 * RemovePopup, which lets the later ones take its place. closingAll_ guards the list while
 * CloseAll runs, so calls arriving from dying windows change nothing.
 */
#include "notify/core/ZmToasterManager.h"

#include <algorithm>
#include <utility>

#include "notify/core/ToasterGeometry.h"
#include "notify/core/ZmPopupEventHandler.h"
#include "win32/Window.h"
#include "win32/WindowStyles.h"

namespace {

// Separate bits of a request's flags, so one request can carry both offers: 0x408 sets the two of
// them.
constexpr int32_t kOfferBootScanFlag = 0x8;
constexpr int32_t kOfferRescueDiscFlag = 0x400;

// Types 0 to 12 join; -1 or 13 gets a toaster of its own each time.
bool Joins(int32_t messageType) { return messageType >= 0 && messageType <= kLastJoiningMessageType; }

}  // namespace

ZmToasterManager::ZmToasterManager(std::shared_ptr<ZmToasterFactory> plainFactory)
    : plainFactory_(std::move(plainFactory)) {}

// A virtual call made here reaches this class's CloseAll, not an override, because the derived
// part is already destroyed.
ZmToasterManager::~ZmToasterManager() { CloseAll(); }

void ZmToasterManager::Show(const ZmPopupMessageParams* request) {
  if (request == nullptr) {
    return;
  }
  // A popup asked for while CloseAll destroys windows would enter the list just emptied and
  // outlive the closing.
  if (closingAll_) {
    TellDropped(*request);
    return;
  }
  if (Joins(request->messageType)) {
    // Joining comes before the limit check, so a page can still be added with 20 toasters open.
    if (ZmToaster* open = FindOpenPopupOfType(request->messageType)) {
      // The page gets its own copy because the caller keeps the request. A refused page does not
      // fall back to a new toaster.
      if (!open->AddMessagePage(std::make_unique<ZmPopupMessageParams>(*request))) {
        TellDropped(*request);
        return;
      }
      ApplyOffers(*open, *request);
      return;
    }
  }
  // Counts the whole list, toasters sliding out included, until RemovePopup takes them off.
  if (popups_.size() >= kMaxOpenToasters) {
    TellDropped(*request);
    return;
  }
  ZmToaster* toaster = CreateToaster(*request);
  if (toaster == nullptr) {
    TellDropped(*request);
    return;
  }
  ApplyOffers(*toaster, *request);
}

ZmToaster* ZmToasterManager::CreateToaster(const ZmPopupMessageParams& request) {
  // The request's own factory wins over the plain one; with neither, nothing is made and null is
  // returned.
  const std::shared_ptr<ZmToasterFactory>& factory = request.factory ? request.factory : plainFactory_;
  std::unique_ptr<ZmToaster> made = factory ? factory->Create() : nullptr;
  if (!made) {
    return nullptr;
  }
  made->SetReshown(request.ignoreContentCounter != 0);
  ZmToaster* toaster = made.get();
  // Listed before its window is made, so lookups during CreatePopup already find it. The raw
  // pointer stays good because moving a unique_ptr leaves the object in place.
  popups_.push_back(std::move(made));
  if (!toaster->CreatePopup(request, request.templateId.GetString())) {
    // A toaster without a window would count towards the limit until exit.
    std::erase_if(popups_, [toaster](const std::unique_ptr<ZmToaster>& each) { return each.get() == toaster; });
    return nullptr;
  }
  return toaster;
}

void ZmToasterManager::ApplyOffers(ZmToaster& toaster, const ZmPopupMessageParams& request) {
  if ((request.flags & kOfferBootScanFlag) != 0) {
    toaster.OfferBootScanOnClose();
  }
  if ((request.flags & kOfferRescueDiscFlag) != 0) {
    toaster.OfferRescueDiscOnClose();
  }
}

void ZmToasterManager::TellDropped(const ZmPopupMessageParams& request) {
  if (request.eventHandler != nullptr) {
    request.eventHandler->OnClosed(kPopupClosedShowError);
  }
}

// A toaster sliding out is passed over, since a page added to it would leave with it. Of several
// matches the oldest wins.
ZmToaster* ZmToasterManager::FindOpenPopupOfType(int32_t messageType) const {
  for (const std::unique_ptr<ZmToaster>& toaster : popups_) {
    if (toaster->MessageType() == messageType && toaster->State() != kToasterSlidingOut) {
      return toaster.get();
    }
  }
  return nullptr;
}

ZmToaster* ZmToasterManager::FindPopupByOwnerId(int32_t ownerId) const {
  for (const std::unique_ptr<ZmToaster>& toaster : popups_) {
    const ZmPopupMessageParams* current = toaster->Current();
    if (current != nullptr && current->ownerId == ownerId) {
      return toaster.get();
    }
  }
  return nullptr;
}

// A null request leaves the earlier copy in place.
void ZmToasterManager::SetLastShown(const ZmPopupMessageParams* request, const ZmToaster* toaster) {
  if (request == nullptr) {
    return;
  }
  lastShown_ = std::make_unique<ZmPopupMessageParams>(*request);
  lastShown_->ownerId = 0;
  if (toaster == nullptr || !toaster->KeepsFactoryWhenShownAgain()) {
    // Without a factory CreateToaster falls back to plainFactory_ when the copy is shown again.
    lastShown_->SetFactory(nullptr);
  }
}

// Takes the largest far-edge distance, not a sum: toasters reaching 120 and 250 from the edge give
// 250, and an empty stack gives 0.
LONG ZmToasterManager::GetStackOffset(const ZmToaster& toaster) const {
  const int32_t edge = GetTaskbarEdge();
  const RECT workArea = CurrentWorkArea();
  LONG offset = 0;
  for (const std::unique_ptr<ZmToaster>& other : popups_) {
    const int32_t state = other->State();
    if (other.get() == &toaster || state == kToasterClosed || state == kToasterCreated || state == kToasterSlidingOut) {
      continue;
    }
    LONG distance = 0;
    // The window is still on its way, so the distance is taken from where its slide will end.
    if (state == kToasterSlidingIn) {
      const RECT window = other->WindowRect();
      distance = FinalFarEdgeDistance(edge, other->GetTargetPosition(), window.right - window.left,
                                      window.bottom - window.top, workArea);
    } else {
      distance = FarEdgeDistance(edge, other->WindowRect(), workArea);
    }
    offset = std::max(offset, distance);
  }
  return offset;
}

// Gives popups_.size() for a toaster not listed. Callers that start at the index plus one then
// loop over nothing, and RemovePopup tests for that value.
size_t ZmToasterManager::IndexOf(const ZmToaster& toaster) const {
  const auto found = std::find_if(popups_.begin(), popups_.end(), [&toaster](const std::unique_ptr<ZmToaster>& each) {
    return each.get() == &toaster;
  });
  return static_cast<size_t>(found - popups_.begin());
}

void ZmToasterManager::ShiftFollowing(const ZmToaster& toaster, LONG distance) {
  for (size_t index = IndexOf(toaster) + 1; index < popups_.size(); ++index) {
    if (popups_[index]->State() == kToasterShown) {
      popups_[index]->ShiftBy(distance);
    }
  }
}

void ZmToasterManager::OnPopupClosing(const ZmToaster& toaster) {
  const LONG size = toaster.StackSize();
  for (size_t index = IndexOf(toaster) + 1; index < popups_.size(); ++index) {
    if (popups_[index]->State() == kToasterSlidingIn) {
      popups_[index]->MoveSlideStartBy(size);
    }
  }
}

void ZmToasterManager::SendBehindOthers(const ZmToaster& toaster) const {
  for (const std::unique_ptr<ZmToaster>& other : popups_) {
    if (other.get() == &toaster || other->State() == kToasterSlidingOut) {
      continue;
    }
    ::SetWindowPos(toaster.Handle(), other->Handle(), 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  }
}

// Ignored during CloseAll, which holds the toasters in its own list and deletes them itself.
void ZmToasterManager::RemovePopup(const ZmToaster* toaster) {
  if (closingAll_ || toaster == nullptr) {
    return;
  }
  const size_t index = IndexOf(*toaster);
  if (index == popups_.size()) {
    return;
  }
  // Taken off the list before it is deleted, so calls made from its destructor no longer find it,
  // and Restack then reads the remaining windows.
  std::unique_ptr<ZmToaster> removed = std::move(popups_[index]);
  popups_.erase(popups_.begin() + static_cast<std::ptrdiff_t>(index));
  removed.reset();
  Restack();
}

void ZmToasterManager::Restack() {
  if (GetTaskbarEdge() != kTaskbarBottom || popups_.empty()) {
    return;
  }
  // The rectangles are read before anything moves; distances[i] belongs to popups_[i].
  std::vector<RECT> windows;
  windows.reserve(popups_.size());
  for (const std::unique_ptr<ZmToaster>& toaster : popups_) {
    windows.push_back(toaster->WindowRect());
  }
  const std::vector<LONG> distances = RestackDistances(CurrentWorkArea().bottom, windows);
  for (size_t index = 0; index < popups_.size(); ++index) {
    popups_[index]->ShiftBy(distances[index]);
  }
}

void ZmToasterManager::CloseAll() {
  closingAll_ = true;
  // The toasters move to a local list, so code called back from a window being destroyed sees an
  // empty manager and cannot disturb this loop.
  std::vector<std::unique_ptr<ZmToaster>> closing = std::move(popups_);
  popups_.clear();
  for (const std::unique_ptr<ZmToaster>& toaster : closing) {
    if (toaster->Handle() != nullptr) {
      toaster->DestroyToasterWindow();
    }
  }
  // Deleted while closingAll_ is still set, so destructors calling Show or RemovePopup are turned
  // away too. Afterwards the manager can be used again.
  closing.clear();
  lastShown_.reset();
  closingAll_ = false;
}

// A callback must not add another one, because growing the vector would invalidate this loop.
void ZmToasterManager::RunPeriodicCallbacks() {
  for (const std::function<void()>& callback : periodicCallbacks_) {
    callback();
  }
}

void ZmToasterManager::AddPeriodicCallback(std::function<void()> callback) {
  periodicCallbacks_.push_back(std::move(callback));
}

// The pointers are borrowed: each holds until RemovePopup or CloseAll deletes its toaster.
std::vector<ZmToaster*> ZmToasterManager::OpenPopups() const {
  std::vector<ZmToaster*> open;
  open.reserve(popups_.size());
  for (const std::unique_ptr<ZmToaster>& toaster : popups_) {
    open.push_back(toaster.get());
  }
  return open;
}
