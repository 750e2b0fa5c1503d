/*
 * Turns the updater's click events into the text of journal lines. buildEncoder takes over a raw
 * event and wraps it in an encoder; when the journal asks for the line, the encoder calls the
 * Encode overload of its event's type. The overloads share EncodeStart for the type and time, and
 * none of them writes the line end.
 */
#include "remotecontent/clickstream/ClickEvents.h"

#include <ostream>
#include <utility>

#include <boost/make_shared.hpp>

namespace zsp::clickstream {
namespace {

// The journal's readers split it by lines, so one click stays one line; ";" passes unchanged.
std::string OnOneLine(std::string text) {
  for (char& character : text) {
    // Each character is replaced by one blank, so CR LF becomes two and the length stays the same.
    if (character == '\r' || character == '\n') {
      character = ' ';
    }
  }
  return text;
}

void EncodeStart(std::ostream& out, const events::ClickEvent& event) { out << event.type << ';' << event.time << ';'; }

void Encode(std::ostream& out, const events::ToasterClick& event) {
  EncodeStart(out, event);
  out << OnOneLine(event.product);
}

void Encode(std::ostream& out, const events::InstallClick& event) {
  EncodeStart(out, event);
  // An install-all click has an empty product, so its line ends at the separator, as in "7;1000;".
  out << OnOneLine(event.product);
}

void Encode(std::ostream& out, const events::ProductUpdateClick& event) {
  EncodeStart(out, event);
  out << OnOneLine(event.product) << ';' << OnOneLine(event.userFix);
}

// The forms for all products (types 9 and 11) leave the product and its separator out.
template <typename DialogClick>
void EncodeDialogClick(std::ostream& out, const DialogClick& event, int32_t allProductsType) {
  EncodeStart(out, event);
  // With provider "x", a FinishClick of type 9 gives "9;1000;x", and one of type 10 with product
  // "p" gives "10;1000;p;x".
  if (event.type != allProductsType) {
    out << OnOneLine(event.product) << ';';
  }
  out << OnOneLine(event.offerProvider);
}

void Encode(std::ostream& out, const events::FinishClick& event) { EncodeDialogClick(out, event, 9); }

void Encode(std::ostream& out, const events::CloseClick& event) { EncodeDialogClick(out, event, 11); }

// Keeps the event under its own type: ClickEvent has no virtual members, so a base pointer could
// neither choose the right Encode nor delete the event properly.
template <typename Event>
class encoder final : public writer::IJournalEntry {
 public:
  explicit encoder(boost::shared_ptr<Event> event) : event_(std::move(event)) {}

  void encode(std::ostream& out) const override { Encode(out, *event_); }

 private:
  boost::shared_ptr<Event> event_;
};

template <typename Event>
boost::shared_ptr<writer::IJournalEntry> MakeEncoder(Event* event) {
  // Takes ownership before anything else can throw. If the encoder's allocation fails, this
  // pointer frees the event, and shared_ptr deletes it itself when its own count cannot be
  // allocated.
  boost::shared_ptr<Event> owned(event);
  return boost::make_shared<encoder<Event>>(std::move(owned));
}

}  // namespace

namespace adapter {

// The argument must come from new and must not be deleted or wrapped again by the caller.
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::ToasterClick* event) { return MakeEncoder(event); }
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::InstallClick* event) { return MakeEncoder(event); }
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::ProductUpdateClick* event) { return MakeEncoder(event); }
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::FinishClick* event) { return MakeEncoder(event); }
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::CloseClick* event) { return MakeEncoder(event); }

}  // namespace adapter

}  // namespace zsp::clickstream
