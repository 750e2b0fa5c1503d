/*
 * Answers the remote-content request builder from the application's live objects. The constructor
 * registers the object for the process and the destructor withdraws it. Engine pointers are read
 * anew at each call, while the start values are shared under lock_ and the Flash version through
 * an atomic.
 */
#include "app/object/AppIpmRequestSource.h"

#include "app/base/texts/LanguageAndIdentity.h"
#include "app/object/PartnerOffers.h"
#include "htmlui/ZmApp.h"
#include "htmlui/windows/ZmHtm_Frame.h"
#include "win32/Window.h"

AppIpmRequestSource::AppIpmRequestSource(ZmApp& app, const Zm5_EngineInterfaces& engine, ProductState& product,
                                         PartnerOffers& offers)
    : app_(app), engine_(engine), product_(product), offers_(offers) {
  // Done last, when the members are initialised, since a caller may use the source at once.
  remotecontent::SetIpmRequestSource(this);
}

AppIpmRequestSource::~AppIpmRequestSource() {
  // A source registered later stays in place when this one goes.
  if (remotecontent::GetIpmRequestSource() == this) {
    remotecontent::SetIpmRequestSource(nullptr);
  }
}

bool AppIpmRequestSource::IsEngineConnected() const { return engine_.core() != nullptr; }

// Null while the engine is not connected, so callers test the result itself.
IZemroCore* AppIpmRequestSource::EngineCore() const { return engine_.core(); }

IZemroLog* AppIpmRequestSource::EngineLog() const { return engine_.log(); }

std::u16string AppIpmRequestSource::GetUiLanguageCode() const { return GetUiLanguageIsoCode(engine_.core()); }

std::u16string AppIpmRequestSource::GetMachineIdText() const { return GetHardwareIdString(); }

bool AppIpmRequestSource::ShouldShowChromeOffer() const { return offers_.ShouldShowChromeOffer(); }

int32_t AppIpmRequestSource::GetFlashPlayerVersion() const { return flashVersion_; }

std::optional<remotecontent::IpmTopmostFrame> AppIpmRequestSource::GetTopmostFrame() const {
  std::optional<remotecontent::IpmTopmostFrame> topmost;
  // The list runs from the oldest window to the newest, so the last frame shown is the topmost.
  app_.VisitHtmlWindows([&topmost](ZmHtm_Base& window) {
    // Null for a window that is not a frame, which is then passed over.
    const auto* frame = dynamic_cast<const ZmHtm_Frame*>(&window);
    const HWND handle = frame != nullptr ? frame->GetHwnd() : nullptr;
    if (handle != nullptr && IsWindowVisible(handle) && IsWindowEnabled(handle)) {
      // Each match replaces the one before: of frames shown, shown and hidden, the second remains.
      topmost = remotecontent::IpmTopmostFrame{frame->ContentsPage(), frame->TemplateId()};
    }
    return false;
  });
  return topmost;
}

bool AppIpmRequestSource::IsComponentInstalled(const std::u16string& component) const {
  return product_.IsComponentInstalled(engine_.core(), component, nullptr);
}

int32_t AppIpmRequestSource::GetEditionType() const { return product_.GetEditionType(); }

std::u16string AppIpmRequestSource::GetIpmBaseUrl() const { return baseUrl_.Get(); }

remotecontent::IpmStartValues AppIpmRequestSource::GetIpmStartValues() const {
  // The copy is made under the lock, so a reader cannot get half-written values.
  crt::MutexLock guard(lock_);
  return startValues_;
}

void AppIpmRequestSource::SetIpmStartValues(const remotecontent::IpmStartValues& values) {
  crt::MutexLock guard(lock_);
  startValues_ = values;
}
