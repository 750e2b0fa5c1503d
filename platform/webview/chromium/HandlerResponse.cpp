/*
 * Runs the handler as a small state machine: Start makes the object and asks the handler to begin,
 * each posted Continue runs Step, and phase_ tells Step whether headers or body come next. The
 * object is itself the callback the handler gets, so between steps it lives only through the
 * references held by the handler and by posted tasks. The body gathers in body_ across as many
 * pauses as the handler needs. Fulfill, Redirect and Abort each end in Finish, after which late
 * calls find kFinished and do nothing.
 */
#include "HandlerResponse.h"

#include "ReservedOrigin.h"
#include "crt/CaseFold.h"
#include "fake/Runtime.h"

namespace webview::chromium {
namespace {

constexpr int kReadSize = 4096;
constexpr int kFound = 302;
// A handler that names no status answers as the library's stream handler does.
constexpr int kOk = 200;

bool HasHeader(const CefHeaderMap& headers, const std::string& name) {
  for (const auto& entry : headers) {
    if (crt::EqualsIgnoreAsciiCase(entry.first.ToString(), name)) {
      return true;
    }
  }
  return false;
}

}  // namespace

HandlerResponse::HandlerResponse(FetchAnswer answer, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                 CefRefPtr<CefRequestHandler> hooks, CefRefPtr<CefRequest> request,
                                 CefRefPtr<CefResourceHandler> handler)
    : answer_(std::move(answer)),
      browser_(std::move(browser)),
      frame_(std::move(frame)),
      hooks_(std::move(hooks)),
      request_(std::move(request)),
      handler_(std::move(handler)) {}

HandlerResponse::~HandlerResponse() {
  if (phase_ != Phase::kFinished) {
    answer_.Fail("Aborted");
  }
}

void HandlerResponse::Start(FetchAnswer answer, CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefRequestHandler> hooks, CefRefPtr<CefRequest> request,
                            CefRefPtr<CefResourceHandler> handler) {
  // This local reference holds the object only through Begin. If the handler neither kept the
  // callback nor called it, the object dies here and the destructor fails the request.
  CefRefPtr<HandlerResponse> response(new HandlerResponse(std::move(answer), std::move(browser), std::move(frame),
                                                          std::move(hooks), std::move(request), std::move(handler)));
  response->Begin();
}

void HandlerResponse::Begin() {
  if (!handler_->ProcessRequest(request_, this)) {
    Abort();
  }
}

void HandlerResponse::Continue() {
  // The captured reference keeps the object alive until the task runs, even if the handler drops
  // its own right after the call.
  CefRefPtr<HandlerResponse> self(this);
  fake::PostFunction(TID_IO, [self] { self->Step(); });
}

void HandlerResponse::Cancel() {
  CefRefPtr<HandlerResponse> self(this);
  fake::PostFunction(TID_IO, [self] { self->Abort(); });
}

void HandlerResponse::Step() {
  if (phase_ == Phase::kHeaders) {
    TakeHeaders();
  } else if (phase_ == Phase::kBody) {
    ReadBody();
  }
}

void HandlerResponse::TakeHeaders() {
  response_ = CefResponse::Create();
  // The length is not used later: the end of the body is known from ReadResponse returning false.
  int64_t length = -1;
  CefString redirect;
  handler_->GetResponseHeaders(response_, length, redirect);
  // Integer division takes in 300 to 399, so 307 / 100 is 3. If Location is empty too, the
  // response goes on to its body like any other.
  if (redirect.empty() && response_->GetStatus() / 100 == 3) {
    redirect = response_->GetHeader(CefString("Location"));
  }
  if (!redirect.empty()) {
    Redirect(redirect);
    return;
  }
  // Set before reading, so that a Continue after a pause resumes the body instead of asking for
  // the headers again.
  phase_ = Phase::kBody;
  ReadBody();
}

// Chromium follows the redirect itself; the target comes back as a paused request of its own.
void HandlerResponse::Redirect(CefString target) {
  // The hook hears of the target in the program's form; the conversion for Chromium comes after
  // it.
  if (hooks_) {
    hooks_->OnResourceRedirect(browser_, frame_, request_->GetURL(), target);
  }
  answer_.Fulfill(kFound, "Found", {{CefString("Location"), CefString(ToChromium(target.ToString()))}}, "");
  Finish();
}

void HandlerResponse::ReadBody() {
  char buffer[kReadSize];
  for (;;) {
    int bytesRead = 0;
    // False ends the body, and a count given with it is ignored. True with bytes loops for more:
    // 10000 bytes in full reads come as 4096, 4096 and 1808.
    if (!handler_->ReadResponse(buffer, kReadSize, bytesRead, this)) {
      Fulfill();
      return;
    }
    if (bytesRead <= 0) {
      return;  // the handler calls Continue when more is there
    }
    body_.append(buffer, static_cast<size_t>(bytesRead));
  }
}

void HandlerResponse::Fulfill() {
  if (phase_ == Phase::kFinished) {
    return;
  }
  CefHeaderMap headers;
  response_->GetHeaderMap(headers);
  const std::string mimeType = response_->GetMimeType().ToString();
  // Header names compare without case, so a handler's own "content-type" is found and no second
  // entry is added beside it.
  if (!mimeType.empty() && !HasHeader(headers, "Content-Type")) {
    headers.emplace(CefString("Content-Type"), CefString(mimeType));
  }
  // A status of 0 or below counts as not named and becomes 200.
  const int status = response_->GetStatus() > 0 ? response_->GetStatus() : kOk;
  answer_.Fulfill(status, response_->GetStatusText().ToString(), headers, body_);
  Finish();
}

void HandlerResponse::Abort() {
  // A Cancel can be posted before the answer goes out and run after it; this check keeps it from
  // answering twice.
  if (phase_ == Phase::kFinished) {
    return;
  }
  answer_.Fail("Aborted");
  Finish();
}

void HandlerResponse::Finish() {
  phase_ = Phase::kFinished;
  // The handler may still hold this object as its callback; letting go of it here breaks that
  // circle of references.
  handler_ = nullptr;
  response_ = nullptr;
  body_.clear();
}

}  // namespace webview::chromium
