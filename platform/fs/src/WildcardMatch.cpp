/*
 * Matches names against patterns in one loop without recursion, remembering just the latest star
 * and where its run ends in the name.
 */
#include "WildcardMatch.h"

#include "machine/NameFold.h"

namespace fs {

bool HasWildcards(std::u16string_view pattern) { return pattern.find_first_of(u"*?") != std::u16string_view::npos; }

bool MatchesPattern(std::u16string_view name, std::u16string_view pattern) {
  if (pattern == u"*.*") {
    pattern = u"*";
  }
  size_t nameAt = 0;
  size_t patternAt = 0;
  size_t starAt = std::u16string_view::npos;
  size_t resumeAt = 0;
  while (nameAt < name.size()) {
    // A star is a wildcard even where the name holds a star too.
    if (patternAt < pattern.size() && pattern[patternAt] == u'*') {
      starAt = patternAt++;
      resumeAt = nameAt;
    } else if (patternAt < pattern.size() && (pattern[patternAt] == u'?' || machine::UpcaseUnit(pattern[patternAt]) ==
                                                                                machine::UpcaseUnit(name[nameAt]))) {
      ++nameAt;
      ++patternAt;
    } else if (starAt != std::u16string_view::npos) {
      // Lets the star take one more unit and retries behind it. For "aab" against "*ab", the
      // second "a" fails against "b", so matching resumes at name index 1 and succeeds.
      patternAt = starAt + 1;
      nameAt = ++resumeAt;
    } else {
      return false;
    }
  }
  // Stars left at the end match an empty run.
  while (patternAt < pattern.size() && pattern[patternAt] == u'*') {
    ++patternAt;
  }
  return patternAt == pattern.size();
}

}  // namespace fs
