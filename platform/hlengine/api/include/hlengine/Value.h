/*
 * Carries typed data through a plain tagged struct and functions that report success as a result
 * code. The struct has no destructor, so whoever holds a raw one must clear it; json::value does
 * that by itself. Its constructors fill the struct through the setters, its copies go through
 * ValueCopy, and its getters turn a failed read into a fallback instead of an error.
 */
#pragma once

// The engine's value: undefined, null, bool, int, float or string. A value owns its string; ValueClear
// frees it, ValueCopy shares nothing.

#include <string>
#include <string_view>

#include "crt/WinTypes.h"

enum VALUE_TYPE : UINT {
  T_UNDEFINED = 0,
  T_NULL = 1,
  T_BOOL = 2,
  T_INT = 3,
  T_FLOAT = 4,
  T_STRING = 5,
};

enum VALUE_RESULT : UINT {
  HV_OK = 0,
  HV_BAD_PARAMETER = 1,
  HV_INCOMPATIBLE_TYPE = 2,
};

// Plain assignment only duplicates the fields, so an independent copy has to come from ValueCopy.
struct VALUE {
  UINT t = T_UNDEFINED;
  UINT u = 0;
  ULONGLONG d = 0;
};

UINT ValueInit(VALUE* pval);
UINT ValueClear(VALUE* pval);
UINT ValueCopy(VALUE* pdst, const VALUE* psrc);
// 0 when equal, 1 when not.
UINT ValueCompare(const VALUE* pval1, const VALUE* pval2);
UINT ValueType(const VALUE* pval, UINT* pType, UINT* pUnits);
UINT ValueStringData(const VALUE* pval, LPCWSTR* pChars, UINT* pNumChars);
UINT ValueStringDataSet(VALUE* pval, LPCWSTR chars, UINT numChars, UINT units);
UINT ValueIntData(const VALUE* pval, INT* pData);
// type is T_BOOL or T_INT.
UINT ValueIntDataSet(VALUE* pval, INT data, UINT type, UINT units);
UINT ValueFloatData(const VALUE* pval, double* pData);
UINT ValueFloatDataSet(VALUE* pval, double data, UINT type, UINT units);

namespace json {

// RAII over VALUE, as the engine's C++ wrapper offers it.
class value {
 public:
  value() = default;
  // Bools and ints share one setter and differ by tag: true is stored as 1 with T_BOOL, the int 1
  // with T_INT.
  explicit value(bool v) { ValueIntDataSet(&v_, v ? 1 : 0, T_BOOL, 0); }
  explicit value(int v) { ValueIntDataSet(&v_, v, T_INT, 0); }
  explicit value(double v) { ValueFloatDataSet(&v_, v, T_FLOAT, 0); }
  explicit value(std::u16string_view v) { ValueStringDataSet(&v_, v.data(), static_cast<UINT>(v.size()), 0); }
  value(const value& other) { ValueCopy(&v_, &other.v_); }
  value& operator=(const value& other) {
    // Keeps ValueCopy from getting one value as both source and destination.
    if (this != &other) {
      ValueCopy(&v_, &other.v_);
    }
    return *this;
  }
  ~value() { ValueClear(&v_); }
  // Copies, so the caller still owns raw and must clear it.
  static value from(const VALUE& raw) {
    value result;
    ValueCopy(&result.v_, &raw);
    return result;
  }

  UINT type() const { return v_.t; }
  bool is_undefined() const { return v_.t == T_UNDEFINED; }
  bool is_bool() const { return v_.t == T_BOOL; }
  bool is_int() const { return v_.t == T_INT; }
  bool is_float() const { return v_.t == T_FLOAT; }
  bool is_string() const { return v_.t == T_STRING; }
  int get(int fallback) const {
    INT data = 0;
    return ValueIntData(&v_, &data) == HV_OK ? data : fallback;
  }
  // The argument's type picks the overload. This one checks the tag first, so an int 1 yields the
  // fallback.
  bool get(bool fallback) const {
    INT data = 0;
    return v_.t == T_BOOL && ValueIntData(&v_, &data) == HV_OK ? data != 0 : fallback;
  }
  double get(double fallback) const {
    double data = 0;
    return ValueFloatData(&v_, &data) == HV_OK ? data : fallback;
  }
  // A failed read and an empty text both give an empty string; is_string tells them apart.
  std::u16string get_string() const {
    LPCWSTR chars = nullptr;
    UINT count = 0;
    return ValueStringData(&v_, &chars, &count) == HV_OK ? std::u16string(chars, count) : std::u16string();
  }
  const VALUE& raw() const { return v_; }
  VALUE& raw() { return v_; }
  friend bool operator==(const value& left, const value& right) { return ValueCompare(&left.v_, &right.v_) == 0; }

 private:
  VALUE v_;
};

}  // namespace json
