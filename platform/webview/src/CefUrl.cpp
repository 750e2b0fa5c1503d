/*
 * Takes URLs apart and puts them together, with Pieces as the form in between. CefParseURL runs
 * Split and then rebuilds the address with Spec, so the caller gets a normalised one along with
 * its parts. CefCreateURL skips Split and goes from given parts to Spec. Whether the scheme table
 * calls a scheme standard decides if there is a host section; otherwise everything before the
 * query and fragment is the path.
 */
#include "webview/CefUrl.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "SchemeTable.h"
#include "crt/CaseFold.h"

namespace {

struct Pieces {
  std::string scheme, username, password, host, port, path, query, fragment;
  // Has to be set before Spec or Origin runs, since both branch on it.
  bool standard = false;
};

// A letter first, then letters, digits, plus, minus or dot. The casts matter because the character
// functions are undefined for negative values.
bool ValidScheme(const std::string& scheme) {
  if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme[0]))) {
    return false;
  }
  for (char c : scheme) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return true;
}

// An empty answer means no default is known for the scheme.
std::string DefaultPort(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") {
    return "80";
  }
  if (scheme == "https" || scheme == "wss") {
    return "443";
  }
  return scheme == "ftp" ? "21" : "";
}

// Takes "?query" and "#fragment" off the end of rest.
void SplitQueryAndFragment(std::string& rest, Pieces& pieces) {
  // The fragment goes first because a question mark after the hash belongs to it: "a#b?c" has the
  // fragment "b?c" and no query.
  if (const size_t hash = rest.find('#'); hash != std::string::npos) {
    pieces.fragment = rest.substr(hash + 1);
    rest.erase(hash);
  }
  if (const size_t question = rest.find('?'); question != std::string::npos) {
    pieces.query = rest.substr(question + 1);
    rest.erase(question);
  }
}

bool SplitAuthority(const std::string& authority, Pieces& pieces) {
  std::string hostPort = authority;
  // The last @ ends the user part and the first colon within it starts the password: "a@b:c@host"
  // gives the user "a@b" and the password "c".
  if (const size_t at = authority.rfind('@'); at != std::string::npos) {
    const std::string user = authority.substr(0, at);
    const size_t colon = user.find(':');
    pieces.username = user.substr(0, colon);
    pieces.password = colon == std::string::npos ? "" : user.substr(colon + 1);
    hostPort = authority.substr(at + 1);
  }
  const size_t colon = hostPort.rfind(':');
  // A closing bracket after the colon means the colon is part of an IPv6 address: "[::1]" has no
  // port, while "[::1]:8080" has 8080.
  if (colon != std::string::npos && hostPort.find(']', colon) == std::string::npos) {
    pieces.port = hostPort.substr(colon + 1);
    hostPort.erase(colon);
    for (char c : pieces.port) {
      if (!std::isdigit(static_cast<unsigned char>(c))) {
        return false;
      }
    }
    // The length check comes first so that std::stoi never sees a number too large for an int.
    // 65535 passes and 65536 fails.
    if (pieces.port.size() > 5 || (!pieces.port.empty() && std::stoi(pieces.port) > 65535)) {
      return false;
    }
    if (pieces.port == DefaultPort(pieces.scheme)) {
      pieces.port.clear();
    }
  }
  pieces.host = crt::AsciiToLower(hostPort);
  // Only file addresses may go without a host.
  return !pieces.host.empty() || pieces.scheme == "file";
}

bool Split(const std::string& url, Pieces& pieces) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos) {
    return false;
  }
  pieces.scheme = crt::AsciiToLower(url.substr(0, colon));
  if (!ValidScheme(pieces.scheme)) {
    return false;
  }
  std::string rest = url.substr(colon + 1);
  pieces.standard = webview::IsStandardScheme(pieces.scheme);
  if (!pieces.standard) {
    SplitQueryAndFragment(rest, pieces);
    pieces.path = rest;
    return true;
  }
  const size_t slashes = rest.find_first_not_of("/\\");
  rest.erase(0, slashes == std::string::npos ? rest.size() : slashes);
  SplitQueryAndFragment(rest, pieces);
  const size_t pathStart = rest.find_first_of("/\\");
  pieces.path = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
  std::replace(pieces.path.begin(), pieces.path.end(), '\\', '/');
  return SplitAuthority(rest.substr(0, pathStart), pieces);
}

// Leaves out the user name and password. File addresses share one fixed origin, and schemes that
// are not standard get an empty one.
std::string Origin(const Pieces& pieces) {
  if (!pieces.standard || pieces.scheme == "file") {
    return pieces.standard ? "file:///" : "";
  }
  return pieces.scheme + "://" + pieces.host + (pieces.port.empty() ? "" : ":" + pieces.port) + "/";
}

std::string Spec(const Pieces& pieces) {
  std::string spec = pieces.scheme + ":";
  if (pieces.standard) {
    spec += "//";
    if (!pieces.username.empty()) {
      spec += pieces.username + (pieces.password.empty() ? "" : ":" + pieces.password) + "@";
    }
    spec += pieces.host + (pieces.port.empty() ? "" : ":" + pieces.port);
  }
  spec += pieces.path;
  if (!pieces.query.empty()) {
    spec += "?" + pieces.query;
  }
  if (!pieces.fragment.empty()) {
    spec += "#" + pieces.fragment;
  }
  return spec;
}

}  // namespace

bool CefParseURL(const CefString& url, CefURLParts& parts) {
  Pieces pieces;
  if (!Split(url.ToString(), pieces)) {
    // On failure the caller's parts stay as they were.
    return false;
  }
  parts = CefURLParts{Spec(pieces), pieces.scheme,  pieces.username, pieces.password, pieces.host,
                      pieces.port,  Origin(pieces), pieces.path,     pieces.query,    pieces.fragment};
  return true;
}

// Apart from the scheme's case and an empty path, the parts go in as given, so a default port
// stays in the result. A scheme that is not valid leaves url untouched.
bool CefCreateURL(const CefURLParts& parts, CefString& url) {
  Pieces pieces{parts.scheme.ToString(), parts.username.ToString(), parts.password.ToString(),
                parts.host.ToString(),   parts.port.ToString(),     parts.path.ToString(),
                parts.query.ToString(),  parts.fragment.ToString()};
  pieces.scheme = crt::AsciiToLower(pieces.scheme);
  if (!ValidScheme(pieces.scheme)) {
    return false;
  }
  pieces.standard = webview::IsStandardScheme(pieces.scheme);
  if (pieces.standard && pieces.path.empty()) {
    pieces.path = "/";
  }
  url = CefString(Spec(pieces));
  return true;
}
