#pragma once

// The request encoder's lists: "p_bld" (";"-separated build names) and "p_osv" and "p_fsh" ("."-separated
// version numbers) each fill a repeated field, one element per non-empty piece in text order. A piece that does
// not convert is left out on its own; the others still go in.

#include <cstdint>
#include <string>

#include <google/protobuf/repeated_field.h>

void FillRepeatedField(google::protobuf::RepeatedPtrField<std::string>& field, const std::u16string& value,
                       const char16_t* separators);
void FillRepeatedField(google::protobuf::RepeatedField<int32_t>& field, const std::u16string& value,
                       const char16_t* separators);
