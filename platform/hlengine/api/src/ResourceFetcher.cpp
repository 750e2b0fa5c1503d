/*
 * Gets the bytes of a page's resources from the first source that has them: the host, the
 * registered data loader, a local file, or for http and https a download. What gives no data at
 * once is remembered as pending, and Arrived or Failed later settles it by its URL. Image bytes
 * are also kept in arrivedImages_, from where its Load serves them without asking again. The
 * host's code runs inside these calls and may answer or ask for more, so open requests form a
 * stack.
 */
#include "ResourceFetcher.h"

#include <fstream>
#include <iterator>

#include "EngineHost.h"
#include "Handles.h"
#include "HttpDownloads.h"
#include "crt/HexDigit.h"
#include "crt/Utf.h"
#include "fs/WholeFiles.h"
#include "hlengine/EngineNotifications.h"
#include "hlengine/Query.h"
#include "hlengine/Selector.h"
#include "hlengine/StyleResolver.h"

namespace hlengine {
namespace {

HTMLAYOUT_DATA_LOADER* dataLoader = nullptr;

// What the data loader writes while it is being asked.
thread_local std::optional<std::string>* loaderSink = nullptr;

BOOL WriteLoadedData(LPCWSTR /*uri*/, UINT /*dataType*/, LPCBYTE data, UINT dataLength) {
  // Data is taken only while a loader is being asked on this thread; a null pointer passes only
  // with a length of zero.
  if (!loaderSink || (!data && dataLength)) {
    return FALSE;
  }
  *loaderSink = std::string(reinterpret_cast<const char*>(data), dataLength);
  return TRUE;
}

std::optional<std::string> AskDataLoader(const std::u16string& uri, UINT dataType) {
  if (!dataLoader) {
    return std::nullopt;
  }
  std::optional<std::string> written;
  // A loader may cause another load while it runs. The inner request gets a sink of its own, and
  // the outer one is put back afterwards, so each answer lands in its own string.
  std::optional<std::string>* outer = loaderSink;
  loaderSink = &written;
  const BOOL answered = dataLoader(uri.c_str(), dataType, &WriteLoadedData);
  loaderSink = outer;
  // Written data counts only if the loader also returns true; true without any data still means
  // nothing was loaded.
  return answered ? written : std::nullopt;
}

// The text with every "%" and two hexadecimal digits as the byte they name; a "%" without them stays.
std::string PercentDecoded(const std::string& text) {
  std::string decoded;
  for (size_t at = 0; at < text.size(); ++at) {
    // In "a%20b" the digits 2 and 0 give 32, a blank, and the loop skips both. In "50%" no two
    // characters follow, so the "%" is copied as it is.
    const int high = at + 2 < text.size() ? crt::HexDigitValue(text[at + 1]) : -1;
    const int low = high >= 0 ? crt::HexDigitValue(text[at + 2]) : -1;
    if (text[at] == '%' && low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      at += 2;
    } else {
      decoded += text[at];
    }
  }
  return decoded;
}

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The engine's own loading: local files named by file: URLs, percent-decoded. A Windows path ("file:///C:\...")
// is the machine's file, read through its prefix; any other path is the host's.
std::optional<std::string> LoadLocalFile(std::u16string_view uri) {
  constexpr std::u16string_view kScheme = u"file://";
  if (uri.size() <= kScheme.size() || uri.substr(0, kScheme.size()) != kScheme) {
    return std::nullopt;
  }
  const std::string path = PercentDecoded(crt::Utf16ToUtf8(uri.substr(kScheme.size())));
  // "/C:/a.txt" loses its leading slash and is read as "C:/a.txt"; a path without a drive letter
  // goes to the stream below.
  if (path.size() > 3 && path[0] == '/' && IsDriveLetter(path[1]) && path[2] == ':') {
    return fs::ReadWholeFile(crt::Utf8ToUtf16(path.substr(1)));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

void ResourceFetcher::SetDataLoader(HTMLAYOUT_DATA_LOADER* loader) { dataLoader = loader; }

std::optional<std::string> ResourceFetcher::Load(std::u16string_view url, ResourceType type) {
  return Fetch(url, static_cast<UINT>(type), host_.Doc().Root(), nullptr);
}

std::optional<std::string> ResourceFetcher::Fetch(std::u16string_view url, UINT dataType, Element* principal,
                                                  Element* initiator) {
  const std::u16string uri(url);
  if (dataType == HLRT_DATA_IMAGE) {
    // Noted before anybody is asked and kept after a failure, so that Images::Load does not start
    // the same request again each time the image is wanted.
    arrivedImages_.asked.insert(uri);
  }
  bool discarded = false;
  // Data the host gives is used even if it also said discard, and it is not announced back to the
  // host.
  if (auto answered = AskHost(uri, dataType, principal, initiator, discarded)) {
    Keep(uri, dataType, *answered);
    return answered;
  }
  // A discarded request goes to no other source and is not remembered, so data arriving later
  // finds nothing pending for it.
  if (discarded) {
    return std::nullopt;
  }
  std::optional<std::string> data = AskDataLoader(uri, dataType);
  if (!data) {
    data = LoadLocalFile(uri);
  }
  if (data) {
    Keep(uri, dataType, *data);
    AnnounceLoaded(uri, dataType, &*data, 200);
    return data;
  }
  // Remembered before the download starts, so the result has an entry to settle. URLs of other
  // schemes are remembered too, and can be settled by a later call to Arrived.
  Remember(uri, dataType, principal);
  if (HttpDownloads::IsHttpUrl(uri)) {
    host_.Downloads().Start(uri, dataType);
  }
  return std::nullopt;
}

void ResourceFetcher::Keep(const std::u16string& uri, UINT dataType, const std::string& data) {
  if (dataType == HLRT_DATA_IMAGE) {
    arrivedImages_.images.insert_or_assign(uri, data);
  }
}

std::optional<std::string> ResourceFetcher::Images::Load(std::u16string_view url, ResourceType /*type*/) {
  // An image that has arrived is served from memory; one asked for but not here yet gives nothing;
  // one not asked for before is fetched with the root as its principal.
  if (const auto found = images.find(url); found != images.end()) {
    return found->second;
  }
  if (asked.contains(url)) {
    return std::nullopt;
  }
  return fetcher.Fetch(url, HLRT_DATA_IMAGE, fetcher.host_.Doc().Root(), nullptr);
}

void ResourceFetcher::Arrived(std::u16string_view uri, std::string data, bool downloaded) {
  // Data for a URL nobody waits for is dropped. The entry is taken off before the host is told, so
  // a second arrival cannot settle it again.
  const auto pending = TakePending(uri);
  if (!pending) {
    return;
  }
  // The image is kept even if the element that wanted it has since been deleted; only the delivery
  // below needs a live principal.
  Keep(pending->uri, pending->dataType, data);
  if (downloaded) {
    AnnounceLoaded(pending->uri, pending->dataType, &data, 200);
  }
  if (pending->principal && !IsPassive(*pending->principal)) {
    host_.DeliverArrived(*pending, data);
  }
}

void ResourceFetcher::Failed(std::u16string_view uri, UINT dataType, UINT status) {
  // A failure is announced only if the URL was still pending, so one that was already settled
  // stays silent.
  if (TakePending(uri)) {
    AnnounceLoaded(std::u16string(uri), dataType, nullptr, status);
  }
}

std::optional<std::string> ResourceFetcher::AskHost(const std::u16string& uri, UINT dataType, Element* principal,
                                                    Element* initiator, bool& discarded) {
  // The request lives on this stack frame and open_ points to it, so that Answer can fill it in
  // while Notify runs. It must come off again before the function returns.
  Open open{uri, std::nullopt};
  open_.push_back(&open);
  NMHL_LOAD_DATA record;
  record.hdr.code = HLN_LOAD_DATA;
  record.uri = uri.c_str();
  record.dataType = dataType;
  record.principal = ToHandle(principal);
  record.initiator = ToHandle(initiator);
  discarded = host_.Notify(record.hdr) == LOAD_DISCARD;
  open_.pop_back();
  // Bytes given through Answer come before those in the record's outData. The latter are copied
  // here, so the host's buffer is not needed afterwards.
  if (open.data) {
    return open.data;
  }
  if (record.outData) {
    return std::string(static_cast<const char*>(record.outData), record.outDataSize);
  }
  return std::nullopt;
}

bool ResourceFetcher::Answer(std::u16string_view uri, std::string data) {
  // Searched from the newest, so when requests for the same URL are nested, the innermost gets the
  // answer. Once the host's notification has returned its request is closed, and false tells the
  // caller so.
  for (auto at = open_.rbegin(); at != open_.rend(); ++at) {
    if ((*at)->uri != uri) {
      continue;
    }
    (*at)->data = std::move(data);
    return true;
  }
  return false;
}

void ResourceFetcher::AnnounceLoaded(const std::u16string& uri, UINT dataType, const std::string* data, UINT status) {
  NMHL_DATA_LOADED record;
  record.hdr.code = HLN_DATA_LOADED;
  record.uri = uri.c_str();
  // The record borrows the caller's bytes, which last for the length of the notification. A null
  // pointer with size 0 stands for a failed load.
  record.data = data ? const_cast<char*>(data->data()) : nullptr;
  record.dataSize = data ? static_cast<DWORD>(data->size()) : 0;
  record.dataType = dataType;
  record.status = status;
  host_.Notify(record.hdr);
}

void ResourceFetcher::Remember(const std::u16string& uri, UINT dataType, Element* principal) {
  pending_.push_back({uri, dataType, ElementRef(principal)});
}

std::optional<ResourceFetcher::Pending> ResourceFetcher::TakePending(std::u16string_view uri) {
  // Entries are searched oldest first and one is taken per call; others with the same URL stay
  // pending.
  for (auto at = pending_.begin(); at != pending_.end(); ++at) {
    if (at->uri != uri) {
      continue;
    }
    Pending taken = std::move(*at);
    pending_.erase(at);
    return taken;
  }
  return std::nullopt;
}

namespace {

// The URL of a style value "url(...)", quotes and blanks taken off; empty for any other value.
std::u16string StyleUrl(const std::string& value) {
  constexpr std::string_view kStart = "url(";
  const size_t start = value.find(kStart);
  const size_t end = value.rfind(')');
  if (start == std::string::npos || end == std::string::npos || end < start + kStart.size()) {
    return u"";
  }
  // For url("a.png") the brackets are at 3 and 11, so 7 characters from position 4 are taken, and
  // the loops below strip the quotes to leave a.png.
  std::string url = value.substr(start + kStart.size(), end - start - kStart.size());
  while (!url.empty() && (url.front() == ' ' || url.front() == '"' || url.front() == '\'')) {
    url.erase(0, 1);
  }
  while (!url.empty() && (url.back() == ' ' || url.back() == '"' || url.back() == '\'')) {
    url.pop_back();
  }
  return crt::Utf8ToUtf16(url);
}

struct Request {
  std::u16string url;
  UINT type;
  Element* element;
};

// Each element as the sheets of its own page style it: a frame's page has sheets of its own.
void AddStyleRequests(Element& element, Document& document, std::u16string_view baseUrl,
                      std::vector<Request>& requests) {
  static const std::pair<const char*, UINT> kProperties[] = {{"background-image", HLRT_DATA_IMAGE},
                                                             {"cursor", HLRT_DATA_CURSOR}};
  for (const auto& [property, type] : kProperties) {
    const auto value = document.Resolver(element).Cascade(element, property);
    const std::u16string url = value ? StyleUrl(*value) : u"";
    if (url.empty()) {
      continue;
    }
    const std::u16string absolute = CombineUrl(baseUrl, url);
    bool known = false;
    for (const Request& request : requests) {
      // The list already holds the markup's requests, so an image that a tag links is not asked
      // for again by a style. The same URL as image and as cursor makes two requests, since the
      // type differs.
      known = known || (request.url == absolute && request.type == type);
    }
    if (!known) {
      requests.push_back({absolute, type, &element});
    }
  }
  for (Element* child : element.Children()) {
    AddStyleRequests(*child, document, baseUrl, requests);
  }
}

}  // namespace

// Images and scripts the markup links, then the images and cursors the style sheets give elements (each
// URL once, relative to the page).
void ResourceFetcher::RequestLinkedResources(Element& scope, std::u16string_view baseUrl) {
  static const auto kLinked = SelectorList::Compile(u"img[src], script[src]");
  static const Name kSrc = Name::Intern("src");
  static const Name kImg = Name::Intern("img");
  std::vector<Request> requests;
  ForEachMatch(scope, *kLinked, [&](Element& element) {
    const UINT type = element.Tag() == kImg ? HLRT_DATA_IMAGE : HLRT_DATA_SCRIPT;
    // The selector requires a src attribute, so the lookup has a value to dereference here.
    requests.push_back({CombineUrl(baseUrl, *element.FindAttribute(kSrc)), type, &element});
    return false;
  });
  AddStyleRequests(scope, host_.Doc(), baseUrl, requests);
  // Fetching starts only when the walks over the elements are done, because each Fetch notifies
  // the host, whose code may change the page.
  for (const Request& request : requests) {
    Fetch(request.url, request.type, request.element, nullptr);
  }
}

}  // namespace hlengine
