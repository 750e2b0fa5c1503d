/*
 * Cuts a request address into key and value pairs, has them encoded as one message, and separately
 * escapes Base64 text for use in a query.
 */
#include "remotecontent/encoding/IpmQueryEncoding.h"

#include <string_view>
#include <utility>

namespace {

void AddPair(IpmQueryMap& parameters, std::u16string_view piece) {
  // Only the first "=" separates, so `p_scr=a=b` stores "a=b".
  const size_t equals = piece.find(u'=');
  if (equals != std::u16string_view::npos) {
    parameters[std::u16string(piece.substr(0, equals))] = piece.substr(equals + 1);
  }
}

IpmQueryMap ParseIpmQuery(std::u16string_view url) {
  const size_t question = url.find(u'?');
  std::u16string_view query = question == std::u16string_view::npos ? url : url.substr(question + 1);
  IpmQueryMap parameters;
  while (!query.empty()) {
    const size_t ampersand = query.find(u'&');
    // Without a further "&" the count is npos, and substr then takes the whole rest.
    AddPair(parameters, query.substr(0, ampersand));
    query = ampersand == std::u16string_view::npos ? std::u16string_view() : query.substr(ampersand + 1);
  }
  return parameters;
}

void ReplaceEvery(std::u16string& text, char16_t character, std::u16string_view escape) {
  // The search resumes behind the inserted escape, so replaced text is not scanned again.
  for (size_t at = text.find(character); at != std::u16string::npos; at = text.find(character, at + escape.size())) {
    text.replace(at, 1, escape);
  }
}

}  // namespace

void encodeIpmQuery(const std::u16string& url, std::u16string& output) {
  fillClientParameters(output, ParseIpmQuery(url));
}

std::u16string EscapeIpmData(std::u16string text) {
  ReplaceEvery(text, u'+', u"%2B");
  ReplaceEvery(text, u'/', u"%2F");
  ReplaceEvery(text, u'=', u"%3D");
  return text;
}
