/*
 * Sets up the surroundings in which toaster tests run and drives them by hand. The constructor
 * puts the taskbar at the bottom, ties the recording application to the manager and gives the
 * factory a 300 by 100 page. Run moves the manual clock and dispatches messages in turn;
 * RunUntilShown builds on it, while ShowRequest tells from the manager's count whether a toaster
 * was made.
 */
#include "ToasterTestSupport.h"

#include "crt/Format.h"
#include "win32/Desktop.h"

namespace toasters::testing {

namespace {

// The clock step in milliseconds. Run rounds up to a multiple of it, so Run(10) lets 12 ms pass.
constexpr unsigned kStep = 4;

}  // namespace

std::string SizedPage(int width, int height, const std::string& inside) {
  return crt::Utf16ToUtf8(crt::FormatW(u"<html><body style=\"margin:0;padding:0\"><div id=\"top_panel\" "
                                       u"style=\"width:%dpx;height:%dpx;overflow:hidden\">",
                                       width, height)) +
         inside + "</div></body></html>";
}

ToasterTest::ToasterTest() {
  SetTaskbarEdge(kTaskbarBottom);
  app_ = std::make_unique<ToasterApp>();
  app_->toasterManager = &manager_;
  factory_->markup = SizedPage(300, 100);
  // A mouse resting on a toaster keeps it open, so the pointer waits in the far corner.
  SetCursorPos(0, 0);
}

ToasterTest::~ToasterTest() {
  // The toasters go while their application still exists.
  manager_.CloseAll();
  app_.reset();
  htmlui::SetUiLanguageId(1033);
  win32::testing::DiscardPending();
}

void ToasterTest::Run(unsigned milliseconds) {
  for (unsigned passed = 0; passed < milliseconds; passed += kStep) {
    clock_.Advance(kStep);
    // Dispatching after each small step lets a timer that a handler sets during the run fall due
    // within it.
    win32::testing::DispatchPending();
  }
}

bool ToasterTest::RunUntilShown(const ZmHtm_Popup& toaster) {
  constexpr unsigned kLongestSlideMs = 2000;
  for (unsigned passed = 0; passed < kLongestSlideMs && toaster.State() != kToasterShown; passed += kStep) {
    Run(kStep);
  }
  return toaster.State() == kToasterShown;
}

ZmPopupMessageParams ToasterTest::Request(int32_t type, int32_t lifeSeconds) {
  ZmPopupMessageParams request;
  request.messageType = type;
  request.lifeTimeSeconds = lifeSeconds;
  request.templateId = u"IDR_HTM_TASKBAR_POPUP";
  request.eventHandler = &handler_;
  return request;
}

ZmHtm_Popup* ToasterTest::ShowRequest(const ZmPopupMessageParams& request) {
  const size_t before = manager_.PopupCount();
  manager_.Show(&request);
  // A request that joined an open toaster as a page leaves the count unchanged and gives null, as
  // a refused one does.
  return manager_.PopupCount() > before ? Toaster(manager_.PopupCount() - 1) : nullptr;
}

ZmHtm_Popup* ToasterTest::Toaster(size_t index) const {
  const std::vector<ZmToaster*> open = manager_.OpenPopups();
  return index < open.size() ? dynamic_cast<ZmHtm_Popup*>(open[index]) : nullptr;
}

std::u16string ToasterTest::Attribute(const htmlayout::dom::element& element, const char* name) {
  const char16_t* value = element.is_valid() ? element.get_attribute(name) : nullptr;
  // The marker keeps a missing attribute apart from an empty one.
  return value != nullptr ? std::u16string(value) : u"<absent>";
}

}  // namespace toasters::testing
