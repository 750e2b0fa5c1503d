/*
 * Gathers the texts a test alert needs from a list row and, for SMTP, from the mail server fields
 * elsewhere in the same window, into the fixed buffers of one record. For SMTP the server lines
 * are appended to the recipient, so both travel in one field. The working strings that held the
 * password are wiped as soon as their text has moved on, and the record wipes itself when
 * destroyed.
 */
#include "settings/behaviors/list/AlertTestRecord.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "hlengine/EngineTypes.h"
#include "htmlui/elements/ValueText.h"

using htmlayout::dom::element;

namespace {

// Not optimised away like a plain fill of memory about to be freed.
void Wipe(void* memory, size_t bytes) { explicit_bzero(memory, bytes); }

// Clears only the characters in use and leaves the length unchanged, so it has to run before a
// string is shortened or cleared.
void Wipe(std::u16string& text) { Wipe(text.data(), text.size() * sizeof(char16_t)); }

std::u16string ValueOf(const element& he) {
  return he.is_valid() ? htmlui::ValueText(he.get_value().raw()) : std::u16string();
}

std::u16string FieldOf(const element& root, std::u16string_view id) {
  return ValueOf(root.find_first((u"#" + std::u16string(id)).c_str()));
}

// Cut to the field, terminator included.
void CopyCut(std::u16string_view text, char16_t* field, size_t size) {
  // One unit is kept for the terminator: a channel field of 260 takes at most 259 characters. A
  // size of 0 would wrap around here, so the field must hold at least one unit.
  const size_t length = std::min(text.size(), size - 1);
  std::copy_n(text.data(), length, field);
  field[length] = u'\0';
}

bool IsSmtp(std::u16string_view channel) {
  return channel.size() == 4 && std::equal(channel.begin(), channel.end(), u"smtp", [](char16_t c, char16_t lower) {
           return (c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c) == lower;
         });
}

// "\n" before each of server, port, security, sender, user name and password, and one after the last. Made in
// one buffer, so no copy of the password is left behind.
std::u16string MailServerLines(const element& root) {
  const bool authenticated = root.find_first(u"#smtp_auth").get_state(STATE_CHECKED);
  std::u16string fields[] = {FieldOf(root, u"smtp_server"),
                             FieldOf(root, u"smtp_port"),
                             FieldOf(root, u"smtp_security"),
                             FieldOf(root, u"smtp_from"),
                             authenticated ? FieldOf(root, u"smtp_username") : std::u16string(),
                             authenticated ? FieldOf(root, u"smtp_password") : std::u16string()};
  // Starts at 1 for the closing line feed, and every field adds its length and the line feed
  // before it. Six empty fields give 7, which is exactly the seven line feeds written.
  size_t length = 1;
  for (const std::u16string& field : fields) {
    length += field.size() + 1;
  }
  std::u16string lines;
  lines.reserve(length);
  for (std::u16string& field : fields) {
    lines += u'\n';
    lines += field;
    Wipe(field);
  }
  lines += u'\n';
  return lines;
}

}  // namespace

// Covers the whole object, so the password in the recipient field goes together with the window
// and button.
AlertTestRecord::~AlertTestRecord() { Wipe(this, sizeof(*this)); }

bool FillAlertTestRecord(const element& row, AlertTestRecord& record) {
  const element channel = row.find_first(u"widget[name=\"send_via\"]");
  const element recipientCell = row.find_first(u".edit_cur_item");
  // Checked before anything is copied, so a refused row leaves the record as it was.
  if (!channel.is_valid() || !recipientCell.is_valid()) {
    return false;
  }
  std::u16string recipient = ValueOf(recipientCell);
  const std::u16string channelText = ValueOf(channel);
  CopyCut(channelText, record.channel, AlertTestRecord::kChannelSize);
  if (IsSmtp(channelText)) {
    std::u16string lines = MailServerLines(row.root());
    recipient.resize(std::min(recipient.size(), AlertTestRecord::kRecipientSize - 1));
    // Room for both parts is made first, so the append writes into a buffer that already fits.
    recipient.reserve(recipient.size() + lines.size());
    recipient += lines;
    Wipe(lines);
  }
  CopyCut(recipient, record.recipient, AlertTestRecord::kRecipientSize);
  Wipe(recipient);
  return true;
}
