/*
 * Splices generated XML elements into the text of a map template, which is searched as plain text
 * for its closing tags and is not parsed. Both builders take the template by value, put together
 * one string of pins (and one of arrows for the traceroute) and return the changed copy, so
 * nothing is shared between calls. The depth of escaping depends on where a text lands: once
 * inside the summary's CDATA, twice inside a hop's title attribute.
 */
#include "firewall/ui/addresses/GeoIpMaps.h"

#include <charconv>

#include "crt/Utf.h"
#include "htmlui/elements/HtmlEscape.h"

namespace {

constexpr std::u16string_view kMoviesEnd = u"</movies>";
constexpr std::u16string_view kLinesEnd = u"</lines>";
// A text of at most one character counts as missing.
constexpr size_t kShortestLocationText = 2;

// Six decimals and ".", as "%f" writes in the "C" locale.
std::u16string Number(float value) {
  // The longest float has 39 digits before the point, so with a sign, the point and six decimals
  // 47 characters are needed and the conversion cannot run out of room. 48.5 becomes "48.500000".
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
  return std::u16string(text, written.ptr);
}

std::u16string Text(const char16_t* field) { return std::u16string(field, crt::WideLength(field)); }

// For a description kept as CDATA whose content is markup: no outside text can end the CDATA, since ">" is
// escaped.
std::u16string Markup(const char16_t* field) { return HtmlEscape(Text(field)); }
std::u16string Markup(const std::u16string& text) { return HtmlEscape(text); }
// For markup kept inside an attribute: escaped for the markup, then again for the attribute.
std::u16string AttributeMarkup(const std::u16string& text) { return HtmlEscape(HtmlEscape(text)); }

// Escapes the label but inserts the value as it is, because a value may already be markup; the
// caller escapes outside text first.
std::u16string Labelled(const std::u16string& label, const std::u16string& value) {
  return u"<b>" + Markup(label) + u"</b> " + value;
}

void InsertBefore(std::u16string& map, std::u16string_view end, const std::u16string& elements) {
  const size_t at = map.find(end);
  if (at != std::u16string::npos) {
    map.insert(at, elements);
  }
}

// The title's own tags are written as "&lt;b&gt;", so the texts between them need one level more
// than those tags: a ">" in an address ends up as "&amp;gt;". Reading the attribute undoes one
// level and showing its markup undoes the other.
std::u16string HopPin(const GeoIpHop& hop) {
  const std::u16string first = Text(hop.site.countryName);
  const std::u16string second = Text(hop.site.countryCode);
  const bool hasFirst = first.size() >= kShortestLocationText;
  const bool hasSecond = second.size() >= kShortestLocationText;
  std::u16string where;
  if (hasFirst && hasSecond) {
    where = AttributeMarkup(first) + u", " + AttributeMarkup(second);
  } else {
    where = hasFirst ? AttributeMarkup(first) : hasSecond ? AttributeMarkup(second) : u"???";
  }
  return u"<movie lat=\"" + Number(hop.site.latitude) + u"\" long=\"" + Number(hop.site.longitude) +
         u"\" file=\"target\" fixed_size=\"true\" width=\"15\" height=\"15\" zoom=\"500%\" title=\"&lt;b&gt;" +
         AttributeMarkup(Text(hop.site.address)) + u"&lt;/b&gt;&lt;br/&gt;" + where + u"&lt;br/&gt;" +
         crt::Utf8ToUtf16(std::to_string(hop.roundTripMs)) + u" ms\"></movie>\n";
}

// Unordered comparisons (a point that is no number) count as a move.
bool Moved(const SSite& from, const SSite& to) {
  return !(from.longitude == to.longitude) || !(from.latitude == to.latitude);
}

// Both attributes hold a start and end pair, "from,to", so the order of the arguments sets the
// direction of the arrow.
std::u16string Arrow(const SSite& from, const SSite& to) {
  return u"<line long=\"" + Number(from.longitude) + u"," + Number(to.longitude) + u"\" lat=\"" +
         Number(from.latitude) + u"," + Number(to.latitude) +
         u"\" arrow=\"end\" width=\"2\" color=\"#800000\" alpha=\"85\"></line>\n";
}

}  // namespace

std::u16string BuildSummaryMap(std::u16string map, const SSite& site, const std::u16string& address,
                               const std::u16string& hostName, uint32_t roundTripMs, const GeoIpSummaryLabels& labels) {
  const std::u16string pin =
      u"<movie oid=\"movie1\" lat=\"" + Number(site.latitude) + u"\" long=\"" + Number(site.longitude) +
      u"\" file=\"icons/pin.swf\" fixed_size=\"true\" width=\"40\" height=\"70\" zoom=\"300%\"><description>"
      u"<![CDATA[<font size=\"24px\"><font color=\"#FFA003\">" +
      Markup(address) + u"</font></font><br/><br/>" + Labelled(labels.hostName, Markup(hostName)) + u"<br/>" +
      Labelled(labels.roundTrip, crt::Utf8ToUtf16(std::to_string(roundTripMs)) + u"ms") + u"<br/><br/>" +
      Labelled(labels.countryCode, Markup(site.countryCode)) + u"<br/>" +
      Labelled(labels.regionName, Markup(site.regionName)) + u"<br/>" +
      Labelled(labels.countryName, Markup(site.countryName)) + u"<br/>" +
      Labelled(labels.areaCode, Markup(site.areaCode)) + u"<br/>" +
      Labelled(labels.continentCode, Markup(site.continentCode)) + u"<br/><br/><b>ISP:</b> " + Markup(site.provider) +
      u"<br/>" + Labelled(labels.cityName, Markup(site.cityName)) + u"]]></description></movie>";
  InsertBefore(map, kMoviesEnd, pin);
  return map;
}

std::u16string BuildTracerouteMap(std::u16string map, const std::vector<GeoIpHop>& hops) {
  std::u16string pins;
  std::u16string arrows;
  // The first hop has no predecessor and so gets a pin without an arrow. Hops at A, A and B give
  // three pins and one arrow, from the second hop to the third.
  for (size_t i = 0; i < hops.size(); ++i) {
    pins += HopPin(hops[i]);
    if (i > 0 && Moved(hops[i - 1].site, hops[i].site)) {
      arrows += Arrow(hops[i - 1].site, hops[i].site);
    }
  }
  // The second insertion searches the text anew, so the shift caused by the first does no harm.
  InsertBefore(map, kMoviesEnd, pins);
  InsertBefore(map, kLinesEnd, arrows);
  return map;
}
