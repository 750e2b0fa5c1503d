/*
 * Turns the cookie map into XML text and back through a parallel set of std::wstring types, which
 * Boost's wide archive can handle. Writing goes from the map to the archived map, to wide XML, to
 * UTF-8; reading takes the same steps backwards. Characters cross between the string types one
 * code point to one wchar_t, which relies on a wchar_t of 32 bits.
 */
#include "app/object/CookieXml.h"

#include <exception>
#include <sstream>

#include <boost/archive/xml_wiarchive.hpp>
#include <boost/archive/xml_woarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>

#include "crt/Utf.h"

namespace {

// The archive's texts are wchar_t: the cookies cross into them here and nowhere else.
struct ArchivedCookie {
  std::wstring name;
  std::wstring content;
  std::wstring path;
  int64_t expiration = 0;
};
using ArchivedCookieMap = std::map<std::wstring, std::map<std::wstring, ArchivedCookie>>;

// Serves both directions: the & operator writes with an output archive and reads with an input
// one. The names and their order are the file's format, so changing either breaks the reading of
// cookies already saved.
template <typename Archive>
void serialize(Archive& archive, ArchivedCookie& cookie, unsigned /*version*/) {
  archive& boost::serialization::make_nvp("name", cookie.name);
  archive& boost::serialization::make_nvp("content", cookie.content);
  archive& boost::serialization::make_nvp("path", cookie.path);
  archive& boost::serialization::make_nvp("expiration", cookie.expiration);
}

// A surrogate pair becomes a single element: U+1F36A takes two units in UTF-16 and one wchar_t
// here.
std::wstring ToArchiveText(const std::u16string& text) {
  const std::u32string codePoints = crt::Utf16ToUtf32(text);
  return std::wstring(codePoints.begin(), codePoints.end());
}

std::u16string FromArchiveText(const std::wstring& text) {
  return crt::Utf32ToUtf16(std::u32string(text.begin(), text.end()));
}

ArchivedCookieMap ToArchive(const ZmCookieMap& cookies) {
  ArchivedCookieMap archived;
  for (const auto& [path, named] : cookies) {
    // Indexing creates the path's entry even when it holds no cookies, so an empty path survives a
    // round trip.
    auto& archivedNamed = archived[ToArchiveText(path)];
    for (const auto& [name, cookie] : named) {
      archivedNamed[ToArchiveText(name)] = ArchivedCookie{ToArchiveText(cookie.name), ToArchiveText(cookie.content),
                                                          ToArchiveText(cookie.path), cookie.expiration};
    }
  }
  return archived;
}

ZmCookieMap FromArchive(const ArchivedCookieMap& archived) {
  ZmCookieMap cookies;
  for (const auto& [path, named] : archived) {
    auto& cookiesNamed = cookies[FromArchiveText(path)];
    for (const auto& [name, cookie] : named) {
      cookiesNamed[FromArchiveText(name)] = ZmCookie{FromArchiveText(cookie.name), FromArchiveText(cookie.content),
                                                     FromArchiveText(cookie.path), cookie.expiration};
    }
  }
  return cookies;
}

// Each wide copy of the text is four times the file's size: only the one the stream holds is left while the
// archive parses.
std::wstring WideText(std::string_view text) {
  const std::u32string codePoints = crt::Utf8ToUtf32(text);
  return std::wstring(codePoints.begin(), codePoints.end());
}

ArchivedCookieMap ReadArchive(std::string_view text) {
  std::wistringstream wide(WideText(text));
  ArchivedCookieMap archived;
  try {
    // The flag has to match the one WriteCookieXml uses: a reader expecting a header would fail on
    // text that has none.
    boost::archive::xml_wiarchive archive(wide, boost::archive::no_header);
    archive >> boost::serialization::make_nvp("cookies", archived);
  } catch (const std::exception&) {
    // What was read up to the fault is kept: a damaged file still gives back its first cookies.
  }
  return archived;
}

}  // namespace

std::string WriteCookieXml(const ZmCookieMap& cookies) {
  ArchivedCookieMap archived = ToArchive(cookies);
  std::wostringstream text;
  {
    // The archive finishes its output when it is destroyed, so this block must close before the
    // text is taken from the stream.
    boost::archive::xml_woarchive archive(text, boost::archive::no_header);
    archive << boost::serialization::make_nvp("cookies", archived);
  }
  const std::wstring wide = text.str();
  return crt::Utf32ToUtf8(std::u32string(wide.begin(), wide.end()));
}

ZmCookieMap ReadCookieXml(std::string_view text) { return FromArchive(ReadArchive(text)); }
