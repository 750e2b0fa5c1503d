/*
 * Tells a page, for each element it describes, which of the program's rules the element meets and
 * what text it should show. JsVisitDOM hands each list of the right length to ElementTree, which
 * asks the host about the components and the condition and gets the text from LocalizeTextId. The
 * resulting object is stored under the argument's own index, which is how the page matches answers
 * to elements.
 */
#include "browser/bridge/VisitDomFunctions.h"

#include <array>

#include "browser/bridge/BridgeArguments.h"
#include "browser/bridge/JsBridgeHost.h"
#include "browser/render/ListJsonText.h"
#include "settings/fileinfo/UiStringLoaders.h"

namespace {

constexpr size_t kElementItems = 3;
constexpr WORD kEnglish = 1033;
constexpr int kLongestText = 4096;
constexpr char16_t kNullId[] = u"null";
constexpr char16_t kNamedIdMark = u'-';

const char16_t* YesOrNo(bool answer) { return answer ? u"yes" : u"no"; }

std::optional<std::u16string> LoadStringResource(const std::u16string& id, WORD uiLanguage) {
  std::array<char16_t, kLongestText> buffer{};
  // The loader that takes the language is tried first; the one without a language is asked only
  // when that fails.
  if (LoadStringForLanguage(id.c_str(), buffer.data(), kLongestText, uiLanguage) ||
      LoadStringByIdText(id.c_str(), buffer.data(), kLongestText)) {
    buffer.back() = u'\0';
    return std::u16string(buffer.data());
  }
  return std::nullopt;
}

JsonTree ElementTree(JsBridgeHost& host, const CefRefPtr<CefListValue>& element) {
  const std::u16string components = TextArgument(element, 0);
  const std::u16string condition = TextArgument(element, 1);
  const std::u16string textId = TextArgument(element, 2);
  JsonTree tree;
  // An empty item adds no key, so the page can tell a question it did not ask from the answer
  // "no".
  if (!components.empty()) {
    tree.push_back({u"depend", JsonTree(YesOrNo(host.IsAnyComponentInstalled(components)))});
  }
  if (!condition.empty()) {
    tree.push_back({u"avail", JsonTree(YesOrNo(host.EvaluateUiCondition(condition)))});
  }
  if (!textId.empty()) {
    const std::optional<std::u16string> text = LocalizeTextId(textId, host.GetUILanguage());
    if (text && !text->empty()) {
      tree.push_back({u"html", JsonTree(*text)});
    }
  }
  return tree;
}

}  // namespace

std::optional<std::u16string> LocalizeTextId(const std::u16string& id, WORD uiLanguage) {
  // Stands before the lookups so that an English UI loads nothing, and keeps front() below from
  // being called on an empty id.
  if (id.empty() || id == kNullId || uiLanguage == kEnglish) {
    return std::nullopt;
  }
  if (id.front() == kNamedIdMark) {
    // The mark is not part of the name: "-title" is looked up as "title".
    const char16_t* named = LookupNamedString(id.substr(1).c_str());
    return named != nullptr ? std::optional<std::u16string>(named) : std::nullopt;
  }
  return LoadStringResource(id, uiLanguage);
}

void JsVisitDOM(const CefRefPtr<CefListValue>& arguments, const CefRefPtr<CefListValue>& results, ZmChromiumWnd&) {
  JsBridgeHost* host = GetJsBridgeHost();
  if (host == nullptr || !results) {
    return;
  }
  for (size_t index = 0; index < ArgumentCount(arguments); ++index) {
    const CefRefPtr<CefListValue> element = ListArgument(arguments, index);
    // A skipped argument still uses up its index: if argument 0 has two items, argument 1 is still
    // answered in result 1.
    if (element && element->GetSize() == kElementItems) {
      SetListStringAt(index, results, ElementTree(*host, element));
    }
  }
}
