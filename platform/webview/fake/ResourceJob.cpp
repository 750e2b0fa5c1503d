/*
 * Carries one request to its result: Begin chooses a handler, TakeHeaders stores cookies and
 * follows redirects by returning to Begin, ReadBody gathers the body, and Finish posts the result
 * to the UI thread. The handler sets the pace by calling Continue, and phase_ tells Step whether
 * headers or body are due. These steps run on the IO thread, so the fields need no lock, and each
 * posted task holds a reference that keeps the job alive.
 */
#include "ResourceJob.h"

#include "HttpTable.h"
#include "Runtime.h"
#include "SchemeFactories.h"
#include "webview/CefUrl.h"

namespace webview::fake {
namespace {

constexpr int kMostRedirects = 20;
constexpr int kReadSize = 4096;

bool IsHttp(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

int UnservedError(const std::string& scheme) {
  if (IsHttp(scheme)) {
    return ERR_NAME_NOT_RESOLVED;
  }
  return scheme == "file" ? ERR_FILE_NOT_FOUND : ERR_UNKNOWN_URL_SCHEME;
}

CefRefPtr<CefResourceHandler> HttpTableHandler(const std::string& url) {
  std::optional<HttpAnswer> answer = HttpAnswerFor(url);
  if (!answer) {
    return nullptr;
  }
  // An answer with status 404 still gets a handler, so its body is delivered as a fetched page and
  // not as a failed job.
  return new CefStreamResourceHandler(answer->status, CefString(answer->status < 400 ? "OK" : "Error"),
                                      CefString(answer->mimeType), answer->headers,
                                      CefStreamReader::CreateForData(answer->body.data(), answer->body.size()));
}

void SetHeader(CefRefPtr<CefRequest> request, const CefString& name, const CefString& value) {
  CefHeaderMap headers;
  request->GetHeaderMap(headers);
  // CefHeaderMap is a multimap: without the erase, a redirected request would carry the old
  // address's Cookie beside the new one. An empty value just removes the header.
  headers.erase(name);
  if (!value.empty()) {
    headers.emplace(name, value);
  }
  request->SetHeaderMap(headers);
}

}  // namespace

ResourceJob::ResourceJob(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefClient> client,
                         CefRefPtr<CefRequest> request, Done done)
    : browser_(std::move(browser)),
      frame_(std::move(frame)),
      client_(std::move(client)),
      request_(std::move(request)),
      done_(std::move(done)) {}

void ResourceJob::Start(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame, CefRefPtr<CefClient> client,
                        CefRefPtr<CefRequest> request, Done done) {
  CefRefPtr<ResourceJob> job(
      new ResourceJob(std::move(browser), std::move(frame), std::move(client), std::move(request), std::move(done)));
  PostFunction(TID_IO, [job] { job->Begin(); });
}

void ResourceJob::Begin() {
  CefRefPtr<CefRequestHandler> hooks = client_ ? client_->GetRequestHandler() : nullptr;
  if (hooks && hooks->OnBeforeResourceLoad(browser_, frame_, request_)) {
    Fail(ERR_ABORTED);
    return;
  }
  // Read only after OnBeforeResourceLoad, which may have changed the request's address.
  const std::string url = request_->GetURL().ToString();
  CefURLParts parts;
  if (!CefParseURL(CefString(url), parts)) {
    Fail(ERR_ABORTED);
    return;
  }
  if (Runtime* runtime = Runtime::Current()) {
    SetHeader(request_, CefString("Cookie"), CefString(runtime->Cookies()->HeaderFor(url)));
  }
  // The client's own handler comes first, then a scheme factory, and for http and https at last
  // the table of answers.
  handler_ = hooks ? hooks->GetResourceHandler(browser_, frame_, request_) : nullptr;
  if (!handler_) {
    handler_ = HandlerFor(url);
  }
  if (!handler_) {
    Fail(UnservedError(parts.scheme.ToString()));
    return;
  }
  // Set before ProcessRequest, because the handler may call Continue from inside it.
  phase_ = Phase::kHeaders;
  if (!handler_->ProcessRequest(request_, this)) {
    Fail(ERR_ABORTED);
  }
}

CefRefPtr<CefResourceHandler> ResourceJob::HandlerFor(const std::string& url) {
  CefURLParts parts;
  CefParseURL(CefString(url), parts);
  const std::string scheme = parts.scheme.ToString();
  if (CefRefPtr<CefSchemeHandlerFactory> factory = FactoryFor(scheme, parts.host.ToString())) {
    if (CefRefPtr<CefResourceHandler> handler = factory->Create(browser_, frame_, parts.scheme, request_)) {
      return handler;
    }
  }
  return IsHttp(scheme) ? HttpTableHandler(url) : nullptr;
}

// The handler's Continue may come from any thread; the job goes on on the IO thread.
void ResourceJob::Continue() { PostStep(); }

void ResourceJob::Cancel() {
  CefRefPtr<ResourceJob> self(this);
  PostFunction(TID_IO, [self] { self->Fail(ERR_ABORTED); });
}

void ResourceJob::PostStep() {
  CefRefPtr<ResourceJob> self(this);
  PostFunction(TID_IO, [self] { self->Step(); });
}

void ResourceJob::Step() {
  // A Continue that arrives after the job has finished matches neither phase and does nothing.
  if (phase_ == Phase::kHeaders) {
    TakeHeaders();
  } else if (phase_ == Phase::kBody) {
    ReadBody();
  }
}

void ResourceJob::TakeHeaders() {
  CefRefPtr<CefResponse> response = CefResponse::Create();
  int64_t length = -1;
  CefString redirect;
  handler_->GetResponseHeaders(response, length, redirect);
  CefHeaderMap headers;
  response->GetHeaderMap(headers);
  const std::string url = request_->GetURL().ToString();
  if (Runtime* runtime = Runtime::Current()) {
    // Cookies are stored before a redirect is followed, so the next request can already send them.
    auto [first, last] = headers.equal_range(CefString("Set-Cookie"));
    for (auto entry = first; entry != last; ++entry) {
      runtime->Cookies()->StoreFromHeader(url, entry->second.ToString());
    }
  }
  // Location counts only when the handler named no redirect itself. A 304 without Location leaves
  // redirect empty and is taken as an ordinary answer.
  if (redirect.empty() && response->GetStatus() / 100 == 3) {
    redirect = response->GetHeader(CefString("Location"));
  }
  if (!redirect.empty()) {
    // Twenty redirects are followed; the twenty-first makes the count 21 and fails the job.
    if (++redirects_ > kMostRedirects) {
      Fail(ERR_FAILED);
      return;
    }
    CefRefPtr<CefRequestHandler> hooks = client_ ? client_->GetRequestHandler() : nullptr;
    if (hooks) {
      hooks->OnResourceRedirect(browser_, frame_, CefString(url), redirect);
    }
    request_->SetURL(redirect);
    handler_ = nullptr;
    // The new address goes through the hooks, the cookies and the choice of a handler again.
    Begin();
    return;
  }
  fetched_.status = response->GetStatus();
  fetched_.mimeType = response->GetMimeType().ToString();
  fetched_.url = url;
  phase_ = Phase::kBody;
  ReadBody();
}

void ResourceJob::ReadBody() {
  char buffer[kReadSize];
  // If the handler fills the buffer each time, a body of 10000 bytes arrives as 4096, 4096 and
  // 1808 before ReadResponse returns false.
  for (;;) {
    int bytesRead = 0;
    if (!handler_->ReadResponse(buffer, kReadSize, bytesRead, this)) {
      Finish();
      return;
    }
    if (bytesRead <= 0) {
      return;  // the handler calls Continue when more is there
    }
    fetched_.body.append(buffer, static_cast<size_t>(bytesRead));
  }
}

void ResourceJob::Fail(int error) {
  if (phase_ == Phase::kFinished) {
    return;
  }
  // What was read so far is thrown away, so a failed result carries just the error and the address
  // last requested.
  fetched_ = Fetched{};
  fetched_.error = error;
  fetched_.url = request_->GetURL().ToString();
  Finish();
}

void ResourceJob::Finish() {
  if (phase_ == Phase::kFinished) {
    return;
  }
  phase_ = Phase::kFinished;
  // Job and handler may hold each other, since the handler was given the job as its callback;
  // letting go here breaks that circle.
  handler_ = nullptr;
  Done done = std::move(done_);
  Fetched fetched = std::move(fetched_);
  PostFunction(TID_UI, [done, fetched] { done(fetched); });
}

}  // namespace webview::fake
