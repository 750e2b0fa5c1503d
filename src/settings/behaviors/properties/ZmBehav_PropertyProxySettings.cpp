/*
 * Packs the controls of the proxy page into one text and spreads such a text over them again. The
 * order of the six fields is the format: getValue writes them in that order and setValue picks
 * them by the same index. The text is split and counted before any control changes, so a short one
 * leaves the page as it was. Field copies are wiped on both ways, since the last one is the
 * password.
 */
#include "settings/behaviors/properties/ZmBehav_PropertyProxySettings.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "crt/LeadingNumber.h"
#include "hlengine/DomElement.h"
#include "htmlui/elements/ElementHelpers.h"
#include "settings/behaviors/properties/PropertyElements.h"

namespace {

using htmlayout::dom::element;
using settings::ControlText;
using settings::SetControlText;

constexpr char16_t kSeparator = u'\v';
constexpr size_t kFieldCount = 6;

bool IsRadioOn(const element& radio) { return radio.is_valid() && crt::LeadingInt32(ControlText(radio)) != 0; }

std::u16string ZeroWhenEmpty(std::u16string text) { return text.empty() ? u"0" : text; }

std::u16string EmptyWhenZero(std::u16string_view text) { return text == u"0" ? u"" : std::u16string(text); }

std::u16string ReadMode(const element& control) {
  std::u16string mode = u"0";  // direct, also when "proxy_direct" is the one checked
  if (IsRadioOn(FindDescendantById(control, u"proxy_auto"))) {
    mode = u"1";
  }
  const element type = FindDescendantById(control, u"proxy_type");
  // Tested after "proxy_auto", so the server wins if both radios are on. Without a "proxy_type"
  // element the mode found so far stays.
  if (IsRadioOn(FindDescendantById(control, u"proxy_server")) && type.is_valid()) {
    mode = ControlText(type) == u"Socks4" ? u"3" : u"2";
  }
  return mode;
}

std::u16string ReadAuthentication(const element& control) {
  const element auth = FindDescendantById(control, u"auth_type");
  if (!auth.is_valid()) {
    return u"0";
  }
  const std::u16string kind = ControlText(auth);
  // Any kind other than "No" and "Basic" counts as "2", which ChooseAuthentication shows as
  // "NTLM".
  return kind == u"No" ? u"0" : kind == u"Basic" ? u"1" : u"2";
}

std::vector<std::u16string> Fields(std::u16string_view text) {
  std::vector<std::u16string> fields;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(kSeparator, start), text.size());
    // Empty fields are dropped and later ones move up, so a six-field text with one empty field
    // yields five and setValue refuses it.
    if (end > start) {
      fields.emplace_back(text.substr(start, end - start));
    }
    start = end + 1;
  }
  return fields;
}

// The fields hold the password.
void WipeAll(std::vector<std::u16string>& fields) {
  for (std::u16string& field : fields) {
    settings::WipeText(field);
  }
}

// Only one kind of connection is shown chosen, whatever was chosen before.
void ChooseConnection(const element& control, long mode) {
  // The range test also guards the index into kRadioValues below.
  if (!control.find_first(u"div.radio_group").is_valid() || mode < 0 || mode > 3) {
    return;
  }
  // Indexed by mode. Modes 2 and 3 share the "Server" radio and differ only in the text of
  // "proxy_type".
  static constexpr std::array<const char16_t*, 4> kRadioValues = {u"Direct", u"Autodetect", u"Server", u"Server"};
  if (mode >= 2) {
    SetControlText(FindDescendantById(control, u"proxy_type"), mode == 2 ? u"HTTP" : u"Socks4");
  }
  // The state flags are set directly rather than through the control value, so the earlier choice
  // has to be cleared by hand before the new one is marked.
  for (element radio : control.find_all(u"[type='radio'][name='proxy']")) {
    radio.set_state(0, STATE_CHECKED | STATE_CURRENT);
  }
  const std::u16string chosen = u"[type='radio'][name='proxy'][val='" + std::u16string(kRadioValues[mode]) + u"']";
  element radio = control.find_first(chosen.c_str());
  if (radio.is_valid()) {
    radio.set_state(STATE_CHECKED | STATE_CURRENT);
  }
}

void ChooseAuthentication(const element& control, long authentication) {
  static constexpr std::array<const char16_t*, 3> kKinds = {u"No", u"Basic", u"NTLM"};
  // Keeps the index inside kKinds; another number leaves "auth_type" as it is.
  if (authentication >= 0 && authentication <= 2) {
    SetControlText(FindDescendantById(control, u"auth_type"), kKinds[authentication]);
  }
}

}  // namespace

bool ZmBehav_PropertyProxySettings::OnCommand(std::u16string_view, HELEMENT, HELEMENT) { return true; }

uint32_t ZmBehav_PropertyProxySettings::getValue(HELEMENT element, std::u16string& text) {
  const htmlayout::dom::element control(element);
  std::array<std::u16string, kFieldCount> fields = {
      ReadMode(control),
      ReadAuthentication(control),
      ZeroWhenEmpty(ControlText(FindDescendantById(control, u"port"))),
      ZeroWhenEmpty(ControlText(FindDescendantById(control, u"address"))),
      ZeroWhenEmpty(ControlText(FindDescendantById(control, u"un"))),
      ZeroWhenEmpty(ControlText(FindDescendantById(control, u"pw"))),
  };
  // Starts with one character per field for the separators, one more than needed. Fields of 1, 1,
  // 4, 3, 1 and 1 characters reserve 17 and use 16.
  size_t length = fields.size();
  for (const std::u16string& field : fields) {
    length += field.size();
  }
  // Grown once, so no copy of the password is left behind in a freed buffer.
  text.clear();
  text.reserve(length);
  for (std::u16string& field : fields) {
    // Each field holds at least "0", so the text is empty only before the first one and no
    // separator is left out.
    if (!text.empty()) {
      text += kSeparator;
    }
    text += field;
    settings::WipeText(field);
  }
  return kOk;
}

uint32_t ZmBehav_PropertyProxySettings::setValue(HELEMENT element, const std::u16string& text) {
  std::vector<std::u16string> fields = Fields(text);
  // Further fields are accepted and ignored.
  if (fields.size() < kFieldCount) {
    WipeAll(fields);
    return kTooFewFields;
  }
  htmlayout::dom::element control(element);
  const long authentication = crt::LeadingInt32(fields[1]);
  ChooseConnection(control, crt::LeadingInt32(fields[0]));
  ChooseAuthentication(control, authentication);
  // The leading number only decides whether the port is shown; a port that is not 0 is shown as
  // the stored text.
  SetControlText(FindDescendantById(control, u"port"), crt::LeadingInt32(fields[2]) != 0 ? fields[2] : u"");
  SetControlText(FindDescendantById(control, u"address"), EmptyWhenZero(fields[3]));
  SetControlText(FindDescendantById(control, u"un"), EmptyWhenZero(fields[4]));
  // Without authentication the password box is emptied, even if the text carries a password.
  SetControlText(FindDescendantById(control, u"pw"), authentication != 0 ? EmptyWhenZero(fields[5]) : u"");
  control.update(true);
  WipeAll(fields);
  return kOk;
}
