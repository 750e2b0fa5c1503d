#pragma once

// An output filter that indents every line by `Width` spaces, the first one included when it starts at a
// line start; with `DropEmptyLines`, line feeds that would leave a line empty are dropped.

#include <boost/iostreams/concepts.hpp>
#include <boost/iostreams/operations.hpp>

namespace zsp {

template <int Width, bool DropEmptyLines>
class AddSpacesAfterLF : public boost::iostreams::output_filter {
 public:
  explicit AddSpacesAfterLF(bool atLineStart) : atLineStart_(atLineStart) {}

  template <typename Sink>
  bool put(Sink& sink, char c) {
    if (atLineStart_ && c == '\n' && DropEmptyLines) {
      return true;
    }
    if (atLineStart_) {
      for (int i = 0; i < Width; ++i) {
        if (!boost::iostreams::put(sink, ' ')) {
          return false;
        }
      }
    }
    atLineStart_ = c == '\n';
    return boost::iostreams::put(sink, c);
  }

  bool atLineStart() const { return atLineStart_; }

 private:
  bool atLineStart_;
};

}  // namespace zsp
