#include "engine/rpc/Exception.h"

#include <boost/iostreams/categories.hpp>

#include "engine/rpc/AddSpacesAfterLF.h"

namespace zsp {

namespace {

using Indent = AddSpacesAfterLF<2, false>;

// Appends what the stream writes to the message.
class MessageSink {
 public:
  using char_type = char;
  using category = boost::iostreams::sink_tag;

  explicit MessageSink(std::string& message) : message_(&message) {}
  std::streamsize write(const char* text, std::streamsize count) {
    message_->append(text, static_cast<size_t>(count));
    return count;
  }

 private:
  std::string* message_;
};

}  // namespace

Exception::Exception(const std::string& head) {
  OpenDetailStream(true);
  detail_ << head << '\n';
}

Exception::Exception(const Exception& other) : std::exception(other), message_(other.message_) {
  // The filter state lives in the other stream's chain; the copy goes on from where it stood.
  const Indent* otherIndent = const_cast<Exception&>(other).detail_.component<Indent>(0);
  OpenDetailStream(otherIndent ? otherIndent->atLineStart() : true);
}

Exception::~Exception() = default;

const char* Exception::what() const noexcept { return message_.c_str(); }

void Exception::OpenDetailStream(bool atLineStart) {
  // Unbuffered, so that what() sees every character as soon as it is written.
  detail_.push(Indent(atLineStart), 0);
  detail_.push(MessageSink(message_), 0);
}

}  // namespace zsp
