/*
 * Serves a response body from a stream. A reader either forwards to a CefReadHandler or walks
 * through its own copy of some bytes, and CefStreamResourceHandler joins such a reader with a
 * fixed status, MIME type and headers. A request is continued at once, its headers are then filled
 * in, and ReadResponse draws on the reader until it answers false.
 */
#include "webview/CefResourceHandler.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// A reader over a handler, or over its own copy of some bytes.
class HandlerStreamReader final : public CefStreamReader {
 public:
  // The handler must not be null, as each method calls it unchecked; CreateForHandler sees to
  // that.
  explicit HandlerStreamReader(CefRefPtr<CefReadHandler> handler) : handler_(std::move(handler)) {}
  size_t Read(void* ptr, size_t size, size_t n) override { return handler_->Read(ptr, size, n); }
  int Seek(int64_t offset, int whence) override { return handler_->Seek(offset, whence); }
  int64_t Tell() override { return handler_->Tell(); }
  int Eof() override { return handler_->Eof(); }
  bool MayBlock() override { return handler_->MayBlock(); }

 private:
  CefRefPtr<CefReadHandler> handler_;
  IMPLEMENT_REFCOUNTING(HandlerStreamReader);
};

class DataStreamReader final : public CefStreamReader {
 public:
  // Null data counts as zero bytes whatever the size says. The bytes are copied, so the caller's
  // buffer need not outlive the reader.
  DataStreamReader(const void* data, size_t size) : bytes_(static_cast<const char*>(data), data ? size : 0) {}
  size_t Read(void* ptr, size_t size, size_t n) override {
    // Guards the division below.
    if (size == 0) {
      return 0;
    }
    // Only whole items are read: with 10 bytes left, size 4 and n 5, two items are copied and 2
    // bytes stay unread. The subtraction cannot wrap because Seek and Read keep the offset within
    // the data.
    const size_t items = std::min(n, (bytes_.size() - offset_) / size);
    std::memcpy(ptr, bytes_.data() + offset_, items * size);
    offset_ += items * size;
    return items;
  }
  int Seek(int64_t offset, int whence) override {
    // The base is the start for 0, the current position for 1 and the end for 2. Other values also
    // get the end here but are refused below.
    const int64_t base = whence == 0   ? 0
                         : whence == 1 ? static_cast<int64_t>(offset_)
                                       : static_cast<int64_t>(bytes_.size());
    const int64_t target = base + offset;
    // The position just past the last byte is allowed. A refused seek leaves the offset where it
    // was.
    if (whence < 0 || whence > 2 || target < 0 || target > static_cast<int64_t>(bytes_.size())) {
      return -1;
    }
    offset_ = static_cast<size_t>(target);
    return 0;
  }
  int64_t Tell() override { return static_cast<int64_t>(offset_); }
  // True as soon as the last byte has been read, without a further read having to fail, and from
  // the start for empty data.
  int Eof() override { return offset_ >= bytes_.size() ? 1 : 0; }
  bool MayBlock() override { return false; }

 private:
  std::string bytes_;
  size_t offset_ = 0;
  IMPLEMENT_REFCOUNTING(DataStreamReader);
};

}  // namespace

CefRefPtr<CefStreamReader> CefStreamReader::CreateForHandler(CefRefPtr<CefReadHandler> handler) {
  return handler ? new HandlerStreamReader(std::move(handler)) : nullptr;
}

CefRefPtr<CefStreamReader> CefStreamReader::CreateForData(const void* data, size_t size) {
  return new DataStreamReader(data, size);
}

// The short form is a plain 200 answer without extra headers.
CefStreamResourceHandler::CefStreamResourceHandler(const CefString& mimeType, CefRefPtr<CefStreamReader> stream)
    : CefStreamResourceHandler(200, CefString("OK"), mimeType, {}, std::move(stream)) {}

CefStreamResourceHandler::CefStreamResourceHandler(int statusCode, const CefString& statusText,
                                                   const CefString& mimeType, CefHeaderMap headers,
                                                   CefRefPtr<CefStreamReader> stream)
    : statusCode_(statusCode),
      statusText_(statusText),
      mimeType_(mimeType),
      headers_(std::move(headers)),
      stream_(std::move(stream)) {}

bool CefStreamResourceHandler::ProcessRequest(CefRefPtr<CefRequest>, CefRefPtr<CefCallback> callback) {
  // The answer is already at hand, so the callback is continued before returning rather than
  // later.
  callback->Continue();
  return true;
}

void CefStreamResourceHandler::GetResponseHeaders(CefRefPtr<CefResponse> response, int64_t& responseLength,
                                                  CefString&) {
  response->SetStatus(statusCode_);
  response->SetStatusText(statusText_);
  response->SetMimeType(mimeType_);
  response->SetHeaderMap(headers_);
  // -1 says that the length is unknown, so the body ends where ReadResponse returns false.
  responseLength = -1;
}

bool CefStreamResourceHandler::ReadResponse(void* dataOut, int bytesToRead, int& bytesRead, CefRefPtr<CefCallback>) {
  bytesRead = 0;
  if (!stream_ || bytesToRead <= 0) {
    return false;
  }
  // With an item size of 1, the item count the reader returns is the byte count. A short read does
  // not end the body; a read of nothing does.
  bytesRead = static_cast<int>(stream_->Read(dataOut, 1, static_cast<size_t>(bytesToRead)));
  return bytesRead > 0;
}
