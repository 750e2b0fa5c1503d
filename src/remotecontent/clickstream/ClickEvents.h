#pragma once

// The software updater's clicks as the click-stream journal records them: the event type, the time in seconds
// since 1970 (UTC) and one or two texts, each line "type;time;text[;text]".

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "remotecontent/clickstream/JournalWriter.h"

namespace zsp::clickstream {

namespace events {

struct ClickEvent {
  int32_t type = 0;
  int64_t time = 0;
};

// 6: a toaster's install command.
struct ToasterClick : ClickEvent {
  std::string product;
};

// 7: all products installed (no product); 8: one product installed.
struct InstallClick : ClickEvent {
  std::string product;
};

// 2: a product's update started.
struct ProductUpdateClick : ClickEvent {
  std::string product;
  std::string userFix;
};

// 9 and 11: the update dialog for all products confirmed or cancelled (no product); 10 and 12: the same for a
// dialog opened for products, naming the first of them.
struct FinishClick : ClickEvent {
  std::string product;
  std::string offerProvider;
};
struct CloseClick : ClickEvent {
  std::string product;
  std::string offerProvider;
};

}  // namespace events

namespace adapter {

// Each entry owns its event from here on, also when making the entry fails.
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::ToasterClick* event);
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::InstallClick* event);
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::ProductUpdateClick* event);
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::FinishClick* event);
boost::shared_ptr<writer::IJournalEntry> buildEncoder(events::CloseClick* event);

}  // namespace adapter

}  // namespace zsp::clickstream
