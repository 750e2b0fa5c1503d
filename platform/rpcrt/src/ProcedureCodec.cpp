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

void PutValue(BodyWriter& writer, Param param, const ParamValue& value) {
  switch (param) {
    case Param::InLong:
    case Param::OutLong:
      writer.PutWord(static_cast<uint32_t>(std::get<LONG>(value)));
      break;
    case Param::InString:
      writer.PutText(std::get<std::string>(value));
      break;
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
    if (!GetWord(count) || count > Remaining()) {
      return false;
    }
    text.assign(reinterpret_cast<const char*>(&body_[position_]), count);
    position_ += count;
    return true;
  }
  bool GetValue(Param param, ParamValue& value) {
    switch (param) {
      case Param::InLong:
      case Param::OutLong: {
        uint32_t word = 0;
        if (!GetWord(word)) {
          return false;
        }
        value = static_cast<LONG>(word);
        return true;
      }
      case Param::InString: {
        std::string text;
        if (!GetText(text) || text.find('\0') != std::string::npos) {
          return false;
        }
        value = std::move(text);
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

template <class Predicate>
void Encode(const ProcedureFormat& procedure, const ParamValues& values, Predicate selected, BodyWriter& writer) {
  for (size_t i = 0; i < procedure.params.size(); ++i) {
    if (selected(procedure.params[i])) {
      PutValue(writer, procedure.params[i], values.at(i));
    }
  }
}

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
  writer.PutWord(static_cast<uint32_t>(result));
  return body;
}

std::optional<ParamValues> DecodeRequest(const ProcedureFormat& procedure, std::span<const uint8_t> body) {
  BodyReader reader(body);
  ParamValues inputs;
  if (!Decode(procedure, reader, IsInput, inputs) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return inputs;
}

std::optional<Reply> DecodeReply(const ProcedureFormat& procedure, std::span<const uint8_t> body) {
  BodyReader reader(body);
  Reply reply;
  uint32_t result = 0;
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

std::optional<LONG> DecodeFault(std::span<const uint8_t> body) {
  BodyReader reader(body);
  uint32_t status = 0;
  if (!reader.GetWord(status) || !reader.AtEnd()) {
    return std::nullopt;
  }
  return static_cast<LONG>(status);
}

}  // namespace rpcrt
