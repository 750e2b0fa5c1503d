/*
 * Turns a "res:" URL and the kind of data wanted into the name, type and search flags of a module
 * resource. ResolveResourceUrl refuses unfit URLs and kinds first, then takes off one marker
 * character and passes the rest to ResourceNameOfPath. So "res:$a/b.htm" asked for as a page gives
 * "IDR_HTM_A_B_HTM", RT_HTML, with language and mirror set.
 */
#include "htmlui/resources/ResourceName.h"

#include "crt/CaseFold.h"
#include "modules/Modules.h"

namespace htmlui {
namespace {

constexpr std::u16string_view kResPrefix = u"res:";
const LPCWSTR kImageType = u"HTML_IMG";

struct TypeOfKind {
  LPCWSTR type;
  bool mirror;
};

std::optional<TypeOfKind> TypeFor(UINT kind) {
  switch (kind) {
    case kResourceKindPage:
    case kResourceKindStyle:
      return TypeOfKind{RT_HTML, true};
    case kResourceKindImage:
      return TypeOfKind{kImageType, false};
    case kResourceKindCursor:
      return TypeOfKind{RT_CURSOR, false};
    default:
      return std::nullopt;
  }
}

}  // namespace

std::u16string ResourceNameOfPath(std::u16string_view path) {
  std::u16string name = u"IDR_HTM_";
  name.reserve(name.size() + path.size());
  for (char16_t unit : path) {
    const bool separator = unit == u'\\' || unit == u'/' || unit == u'.' || unit == u'-';
    name += separator ? u'_' : crt::AsciiToUpper(unit);
  }
  return name;
}

std::optional<ResourceRequest> ResolveResourceUrl(std::u16string_view url, UINT kind) {
  // Six characters at least leave two after the prefix, so front() below has a character to read
  // and a name remains behind a marker: "res:$a" passes, "res:a" does not.
  if (url.size() <= 5 || !url.starts_with(kResPrefix)) {
    return std::nullopt;
  }
  const std::optional<TypeOfKind> type = TypeFor(kind);
  if (!type) {
    return std::nullopt;
  }
  ResourceRequest request;
  std::u16string_view path = url.substr(kResPrefix.size());
  request.language = path.front() == u'$';
  request.theme = path.front() == u'#';
  if (request.language || request.theme) {
    path.remove_prefix(1);
  }
  request.name = ResourceNameOfPath(path);
  request.type = type->type;
  request.mirror = type->mirror;
  return request;
}

}  // namespace htmlui
