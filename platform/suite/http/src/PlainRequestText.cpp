/*
 * Composes the head of a GET request, or returns nothing when a part of it is one the download
 * client would refuse or read in its own way. Host, path, user agent and headers are all checked
 * before anything is written. The caller's headers then take precedence over the default Host,
 * User-Agent and Accept.
 */
#include "PlainRequestText.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "crt/CaseFold.h"

namespace suite::http {
namespace {

// The cast is needed because isalnum is undefined for negative values, which a char above 0x7F can
// have.
bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

bool IsPlainHost(std::string_view host) {
  return !host.empty() && std::all_of(host.begin(), host.end(),
                                      [](char c) { return IsAsciiAlnum(c) || c == '.' || c == '-' || c == '_'; });
}

bool IsDotSegment(std::string_view segment) { return segment == "." || segment == ".."; }

// The client's address parser drops a fragment and resolves "." and ".." segments; a space or a control
// character it refuses.
bool IsPlainPath(std::string_view path) {
  if (!std::all_of(path.begin(), path.end(), [](char c) { return c > ' ' && c < 0x7F && c != '#'; })) {
    return false;
  }
  const std::string_view beforeQuery = path.substr(0, path.find('?'));
  // Starts behind the leading slash and checks each segment before the query. "/a/.." gives "a",
  // then "..", and is refused; the missing last slash makes `end` the length. "/b?x=.." passes, as
  // its dots belong to the query.
  for (size_t start = 1; start <= beforeQuery.size();) {
    const size_t end = std::min(beforeQuery.find('/', start), beforeQuery.size());
    if (IsDotSegment(beforeQuery.substr(start, end - start))) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool IsTokenChar(char c) {
  return IsAsciiAlnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Carriage return and line feed fail this test, so a value cannot end its line and begin another
// header.
bool IsValueChar(char c) { return c == '\t' || (c >= ' ' && c != 0x7F); }

std::string_view NameOf(std::string_view header) { return header.substr(0, header.find(':')); }

// "Name: value" with a value: the client reads "Name:" alone and "Name;" as orders of their own.
bool IsPlainHeader(std::string_view header) {
  const std::string_view name = NameOf(header);
  // Equal sizes mean that no colon was found.
  if (name.empty() || name.size() == header.size() || !std::all_of(name.begin(), name.end(), IsTokenChar)) {
    return false;
  }
  const std::string_view value = header.substr(name.size() + 1);
  return std::all_of(value.begin(), value.end(), IsValueChar) &&
         value.find_first_not_of(" \t") != std::string_view::npos;
}

// Names match in any case, so a caller's "host: x" keeps the default Host line out.
bool Replaced(const std::vector<std::string>& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(),
                     [name](const std::string& header) { return crt::EqualsIgnoreAsciiCase(NameOf(header), name); });
}

void AddUnlessReplaced(std::string& text, const std::vector<std::string>& headers, std::string_view name,
                       const std::string& value) {
  if (!Replaced(headers, name)) {
    text.append(name).append(": ").append(value).append("\r\n");
  }
}

// Port 80 is left out as the default for http; port 8080 on "localhost" gives "localhost:8080".
std::string HostField(const PlainRequest& request) {
  return request.port == 80 ? request.host : request.host + ":" + std::to_string(request.port);
}

}  // namespace

std::optional<std::string> PlainRequestText(const PlainRequest& request) {
  if (!IsPlainHost(request.host) || !IsPlainPath(request.path) ||
      !std::all_of(request.userAgent.begin(), request.userAgent.end(), IsValueChar) ||
      !std::all_of(request.headers.begin(), request.headers.end(),
                   [](const std::string& header) { return IsPlainHeader(header); })) {
    return std::nullopt;
  }
  std::string text = "GET " + request.path + " HTTP/1.1\r\n";
  AddUnlessReplaced(text, request.headers, "Host", HostField(request));
  if (!request.userAgent.empty()) {
    AddUnlessReplaced(text, request.headers, "User-Agent", request.userAgent);
  }
  AddUnlessReplaced(text, request.headers, "Accept", "*/*");
  for (const std::string& header : request.headers) {
    text.append(header).append("\r\n");
  }
  // The empty line ends the head; without it the server would go on waiting for more headers.
  return text + "\r\n";
}

}  // namespace suite::http
