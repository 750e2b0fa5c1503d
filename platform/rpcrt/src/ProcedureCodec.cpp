/*
 * Turns a procedure's parameters into a frame body and back, driven by its format. Encode and
 * Decode walk the parameter list in order and handle just those the direction test selects, so
 * both sides must hold the same format: the body carries no parameter types. PutValue and
 * BodyReader::GetValue are mirror images, and a change to one needs the same change in the other.
 * Decoding treats the body as unproven: each length is checked against the bytes left, and bytes
 * left over at the end refuse the whole body.
 */
#include "rpcrt/ProcedureCodec.h"

#include <algorithm>
#include <cstring>

#include "BodyWriter.h"
#include "LittleEndian.h"
#include "rpcrt/WireFormat.h"

namespace rpcrt {

bool IsNullContext(const ContextWire& context) {
  return std::all_of(context.begin(), context.end(), [](uint8_t byte) { return byte == 0; });
}

namespace {

// Writes a presence word and then the text, empty when absent, so that null and an empty string
// stay distinct and the reader finds the same two parts either way.
void PutOptionalWide(BodyWriter& writer, const std::optional<std::u16string>& text) {
  writer.PutWord(text ? 1 : 0);
  writer.PutWideText(text ? std::u16string_view(*text) : std::u16string_view());
}

// The value must hold the alternative that `param` calls for; std::get throws
// std::bad_variant_access otherwise.
void PutValue(BodyWriter& writer, Param param, const ParamValue& value) {
  switch (param) {
    case Param::InLong:
    case Param::OutLong:
    case Param::InOutLong:
      writer.PutWord(static_cast<uint32_t>(std::get<LONG>(value)));
      break;
    case Param::InString:
    case Param::InBytes:
      writer.PutText(std::get<std::string>(value));
      break;
    case Param::InWideString:
      writer.PutWideText(std::get<std::u16string>(value));
      break;
    case Param::InPairs: {
      const auto& pairs = std::get<WideStringPairs>(value);
      writer.PutWord(static_cast<uint32_t>(pairs.size()));
      for (const auto& [name, text] : pairs) {
        PutOptionalWide(writer, name);
        PutOptionalWide(writer, text);
      }
      break;
    }
    case Param::InLongs: {
      const auto& longs = std::get<Longs>(value);
      writer.PutWord(static_cast<uint32_t>(longs.size()));
      for (const LONG word : longs) {
        writer.PutWord(static_cast<uint32_t>(word));
      }
      break;
    }
    case Param::OutHyper: {
      const auto hyper = static_cast<uint64_t>(std::get<LONGLONG>(value));
      // The low half goes first: 0x0000000100000002 travels as the word 2 and then the word 1.
      writer.PutWord(static_cast<uint32_t>(hyper));
      writer.PutWord(static_cast<uint32_t>(hyper >> 32));
      break;
    }
    case Param::OutBytes: {
      const auto& bytes = std::get<std::optional<std::string>>(value);
      writer.PutWord(bytes ? 1 : 0);
      writer.PutText(bytes ? std::string_view(*bytes) : std::string_view());
      break;
    }
    case Param::OutContext:
    case Param::InOutContext:
    case Param::InContext:
      writer.PutBytes(std::get<ContextWire>(value));
      break;
  }
}

// Reads values from the front of a body it does not own, so the bytes must outlive the reader.
// position_ never passes the end, which keeps the subtraction in Remaining from wrapping. After a
// failed read the position may lie inside a value, so the callers give up on the body.
class BodyReader {
 public:
  explicit BodyReader(std::span<const uint8_t> body) : body_(body) {}

  bool GetWord(uint32_t& value) {
    if (Remaining() < 4) {
      return false;
    }
    value = LoadLittleEndian32(&body_[position_]);
    position_ += 4;
    return true;
  }
  bool GetText(std::string& text) {
    uint32_t count = 0;
    // Compares the count with what is left instead of adding it to the position, so a huge count
    // cannot overflow. With 10 bytes left after the count, 10 passes and 11 fails.
    if (!GetWord(count) || count > Remaining()) {
      return false;
    }
    text.assign(reinterpret_cast<const char*>(&body_[position_]), count);
    position_ += count;
    return true;
  }
  // Sets `value` only once the parameter has been read whole; on false it is as it was.
  bool GetValue(Param param, ParamValue& value) {
    switch (param) {
      case Param::InLong:
      case Param::OutLong:
      case Param::InOutLong: {
        uint32_t word = 0;
        if (!GetWord(word)) {
          return false;
        }
        value = static_cast<LONG>(word);
        return true;
      }
      case Param::InString: {
        std::string text;
        // An embedded NUL is refused, since code that reads the text as a C string would see it
        // end early. InBytes below has the same layout but may hold any byte.
        if (!GetText(text) || text.find('\0') != std::string::npos) {
          return false;
        }
        value = std::move(text);
        return true;
      }
      case Param::InBytes: {
        std::string bytes;
        if (!GetText(bytes)) {
          return false;
        }
        value = std::move(bytes);
        return true;
      }
      case Param::InWideString: {
        std::u16string text;
        if (!GetWideText(text)) {
          return false;
        }
        value = std::move(text);
        return true;
      }
      case Param::InPairs:
        return GetPairs(value);
      case Param::InLongs:
        return GetLongs(value);
      case Param::OutHyper: {
        uint32_t low = 0;
        uint32_t high = 0;
        if (!GetWord(low) || !GetWord(high)) {
          return false;
        }
        // Widened before the shift, because shifting a 32-bit value by 32 is undefined.
        value = static_cast<LONGLONG>((static_cast<uint64_t>(high) << 32) | low);
        return true;
      }
      case Param::OutBytes:
        return GetBuffer(value);
      case Param::OutContext:
      case Param::InOutContext:
      case Param::InContext: {
        ContextWire context{};
        if (Remaining() < context.size()) {
          return false;
        }
        std::memcpy(context.data(), &body_[position_], context.size());
        position_ += context.size();
        value = context;
        return true;
      }
    }
    return false;
  }
  bool AtEnd() const { return position_ == body_.size(); }

 private:
  // A count no body could hold is refused before anything is reserved for it.
  bool GetCount(uint32_t& count, size_t smallestItem) { return GetWord(count) && count <= Remaining() / smallestItem; }
  bool GetWideText(std::u16string& text) {
    uint32_t count = 0;
    // The count is in 16-bit units, not bytes, and passing this check is what lets the loop load
    // without further tests.
    if (!GetCount(count, 2)) {
      return false;
    }
    text.resize(count);
    for (char16_t& unit : text) {
      unit = static_cast<char16_t>(LoadLittleEndian16(&body_[position_]));
      position_ += 2;
    }
    return text.find(u'\0') == std::u16string::npos;
  }
  bool GetOptionalWide(std::optional<std::u16string>& text) {
    uint32_t present = 0;
    std::u16string read;
    // Presence is exactly 0 or 1, and an absent text must be empty, so each value has just one
    // accepted encoding.
    if (!GetWord(present) || present > 1 || !GetWideText(read) || (!present && !read.empty())) {
      return false;
    }
    text = present ? std::optional<std::u16string>(std::move(read)) : std::nullopt;
    return true;
  }
  bool GetPairs(ParamValue& value) {
    uint32_t count = 0;
    // Each pair is at least two presence words and two counts.
    if (!GetCount(count, 16)) {
      return false;
    }
    WideStringPairs pairs(count);
    for (auto& [name, text] : pairs) {
      // The count check proved only the smallest size of each pair; texts with content can still
      // run out of body, so every read is tested.
      if (!GetOptionalWide(name) || !GetOptionalWide(text)) {
        return false;
      }
    }
    value = std::move(pairs);
    return true;
  }
  bool GetLongs(ParamValue& value) {
    uint32_t count = 0;
    if (!GetCount(count, 4)) {
      return false;
    }
    Longs longs(count);
    for (LONG& word : longs) {
      uint32_t read = 0;
      // Cannot fail: GetCount has shown that four bytes are left for each item.
      GetWord(read);
      word = static_cast<LONG>(read);
    }
    value = std::move(longs);
    return true;
  }
  bool GetBuffer(ParamValue& value) {
    uint32_t present = 0;
    std::string bytes;
    if (!GetWord(present) || present > 1 || !GetText(bytes)) {
      return false;
    }
    if (!present && !bytes.empty()) {
      return false;
    }
    // Lengths travel as LONG beside the buffer, so a longer one could not be told to the caller.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
      return false;
    }
    value = present ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
    return true;
  }
  size_t Remaining() const { return body_.size() - position_; }

  std::span<const uint8_t> body_;
  size_t position_ = 0;
};

// Takes one value per parameter, at the parameter's own index, and leaves unselected ones unread.
// A list too short for a selected index makes at() throw std::out_of_range.
template <class Predicate>
void Encode(const ProcedureFormat& procedure, const ParamValues& values, Predicate selected, BodyWriter& writer) {
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    if (selected(procedure.params[i])) {
      PutValue(writer, procedure.params[i], values.at(i));
    }
  }
}

// Gives `values` one slot per parameter, so indices match the format; those not selected stay
// std::monostate. For an InLong followed by an OutLong, decoding a reply leaves slot 0 empty and
// fills slot 1. On false the slots before the failure are already filled.
template <class Predicate>
bool Decode(const ProcedureFormat& procedure, BodyReader& reader, Predicate selected, ParamValues& values) {
  values.assign(procedure.params.size(), std::monostate{});
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    if (selected(procedure.params[i]) && !reader.GetValue(procedure.params[i], values[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<uint8_t> EncodeRequest(const ProcedureFormat& procedure, const ParamValues& inputs) {
  std::vector<uint8_t> body;
  BodyWriter writer(body);
  Encode(procedure, inputs, IsInput, writer);
  return body;
}

std::vector<uint8_t> EncodeReply(const ProcedureFormat& procedure, const ParamValues& outputs, LONG result) {
  std::vector<uint8_t> body;
  BodyWriter writer(body);
  Encode(procedure, outputs, IsOutput, writer);
  // The procedure's result follows the outputs, and DecodeReply reads it in that same place.
  writer.PutWord(static_cast<uint32_t>(result));
  return body;
}

std::optional<ParamValues> DecodeRequest(const ProcedureFormat& procedure, std::span<const uint8_t> body) {
  BodyReader reader(body);
  ParamValues inputs;
  // AtEnd catches a body that decodes but is longer than the format explains, as when the two
  // sides hold different formats.
  if (!Decode(procedure, reader, IsInput, inputs) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return inputs;
}

std::optional<Reply> DecodeReply(const ProcedureFormat& procedure, std::span<const uint8_t> body) {
  BodyReader reader(body);
  Reply reply;
  uint32_t result = 0;
  // The order of the tests is the order of the bytes: outputs, result, then nothing more.
  if (!Decode(procedure, reader, IsOutput, reply.outputs) || !reader.GetWord(result) || !reader.AtEnd()) {
    return std::nullopt;
  }
  reply.result = static_cast<LONG>(result);
  return reply;
}

std::vector<uint8_t> EncodeFault(LONG status) {
  std::vector<uint8_t> body;
  BodyWriter(body).PutWord(static_cast<uint32_t>(status));
  return body;
}

// A fault is one status word, so a body of any length but four bytes gives nullopt.
std::optional<LONG> DecodeFault(std::span<const uint8_t> body) {
  BodyReader reader(body);
  uint32_t status = 0;
  if (!reader.GetWord(status) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return static_cast<LONG>(status);
}

}  // namespace rpcrt
