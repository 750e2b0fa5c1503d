#pragma once

// The base of the RPC layer's exceptions. The message is a head line and detail lines, every line
// indented by two spaces; throwing sites write their detail lines into stream() and throw a copy.

#include <exception>
#include <ostream>
#include <string>

#include <boost/iostreams/filtering_stream.hpp>

namespace zsp {

class Exception : public std::exception {
 public:
  explicit Exception(const std::string& head);
  Exception(const Exception& other);
  Exception& operator=(const Exception&) = delete;
  ~Exception() override;

  const char* what() const noexcept override;
  std::ostream& stream() { return detail_; }

 private:
  void OpenDetailStream(bool atLineStart);

  std::string message_;
  boost::iostreams::filtering_ostream detail_;
};

}  // namespace zsp
