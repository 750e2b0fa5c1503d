// Any bytes as an object list's file: the reader answers the list or throws XMLException, and a list it read is
// written and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "ObjectListFile.h"
#include "suite/aux/ObjectListErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  suite::aux::ObjectListContent content;
  try {
    content = suite::aux::ReadObjectListFile(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const XMLException&) {
    return 0;
  }
  std::vector<const IkdwObject*> entries;
  for (const IkdwObject& entry : content.entries) {
    entries.push_back(&entry);
  }
  const suite::aux::ObjectListContent again =
      suite::aux::ReadObjectListFile(suite::aux::WriteObjectListFile(content.elementName, content.root, entries));
  if (again.root.AllValues() != content.root.AllValues() || again.entries.size() != content.entries.size()) {
    std::abort();
  }
  return 0;
}
