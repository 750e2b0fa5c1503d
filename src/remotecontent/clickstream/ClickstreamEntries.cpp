/*
 * Makes journal entries for the updater's clicks, stamping each with the time of the call. Every
 * function picks a type number, copies the caller's texts into a new event and passes that to
 * buildEncoder, which owns it from then on. The caller's strings therefore need to live only
 * through the call.
 */
#include "remotecontent/clickstream/ClickstreamEntries.h"

#include <stdexcept>
#include <string>

#include "crt/TimeZone.h"
#include "remotecontent/clickstream/ClickEvents.h"

namespace {

namespace events = zsp::clickstream::events;
using zsp::clickstream::adapter::buildEncoder;

// These numbers become the first field of a journal line. 9 and 11 must also match the values that
// the dialog Encode overloads compare with, or the product field would appear or vanish wrongly.
constexpr int32_t kProductUpdate = 2;
constexpr int32_t kToaster = 6;
constexpr int32_t kInstallAll = 7;
constexpr int32_t kInstallOne = 8;
constexpr int32_t kFinishAll = 9;
constexpr int32_t kFinishProducts = 10;
constexpr int32_t kCloseAll = 11;
constexpr int32_t kCloseProducts = 12;

std::string ProductOrUnknown(const char* product) { return product != nullptr ? product : "<Unknown>"; }

std::string Required(const char* text) {
  if (text == nullptr) {
    throw std::invalid_argument("a click-stream text is missing");
  }
  return text;
}

template <typename Event>
ClickstreamEntry MakeDialogEntry(int32_t type, std::string product, const char* offerProvider) {
  // If Required throws, the new-expression destroys the members already built and frees the
  // memory, so nothing leaks and buildEncoder is not reached.
  return buildEncoder(new Event{{type, GetClickstreamTime()}, std::move(product), Required(offerProvider)});
}

}  // namespace

int64_t GetClickstreamTime() { return _time64(nullptr); }

ClickstreamEntry MakeToasterClickEntry(const char* product) {
  return buildEncoder(new events::ToasterClick{{kToaster, GetClickstreamTime()}, ProductOrUnknown(product)});
}

ClickstreamEntry MakeProductUpdateClickEntry(const char* product, const char* userFix) {
  // A null product with the user fix "1" gives a line such as "2;1000;<Unknown>;1".
  return buildEncoder(new events::ProductUpdateClick{
      {kProductUpdate, GetClickstreamTime()}, ProductOrUnknown(product), Required(userFix)});
}

ClickstreamEntry MakeInstallClickEntry(const char* product) {
  return buildEncoder(new events::InstallClick{{kInstallOne, GetClickstreamTime()}, ProductOrUnknown(product)});
}

ClickstreamEntry MakeInstallAllClickEntry() {
  return buildEncoder(new events::InstallClick{{kInstallAll, GetClickstreamTime()}, {}});
}

ClickstreamEntry MakeFinishClickEntry(const char* offerProvider) {
  // The empty product is not written for this type, so it leaves no empty field in the line.
  return MakeDialogEntry<events::FinishClick>(kFinishAll, {}, offerProvider);
}

ClickstreamEntry MakeFinishClickEntry(const char* offerProvider, const char* product) {
  // Callers give the provider first, while the line has the product first. Both are const char*,
  // so swapped arguments would compile unnoticed.
  return MakeDialogEntry<events::FinishClick>(kFinishProducts, ProductOrUnknown(product), offerProvider);
}

ClickstreamEntry MakeCloseClickEntry(const char* offerProvider) {
  return MakeDialogEntry<events::CloseClick>(kCloseAll, {}, offerProvider);
}

ClickstreamEntry MakeCloseClickEntry(const char* offerProvider, const char* product) {
  return MakeDialogEntry<events::CloseClick>(kCloseProducts, ProductOrUnknown(product), offerProvider);
}
