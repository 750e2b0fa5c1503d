#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "webview/CefBase.h"
#include "webview/CefString.h"

class CefBrowser;
class CefFrame;
class CefV8Handler;
class CefV8Value;

using CefV8ValueList = std::vector<CefRefPtr<CefV8Value>>;

// The script context of a frame's page on the render side.
class CefV8Context : public virtual CefBase {
 public:
  // The context a native call or a render-side hook runs in; null outside one.
  static CefRefPtr<CefV8Context> GetCurrentContext();
  static CefRefPtr<CefV8Context> GetEnteredContext() { return GetCurrentContext(); }
  static bool InContext() { return GetCurrentContext() != nullptr; }

  virtual bool IsValid() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual CefRefPtr<CefFrame> GetFrame() = 0;
  virtual CefRefPtr<CefV8Value> GetGlobal() = 0;
  virtual bool Enter() = 0;
  virtual bool Exit() = 0;
  virtual bool IsSame(CefRefPtr<CefV8Context> that) = 0;
};

// A native function of an extension or a function value made by native code.
class CefV8Handler : public virtual CefBase {
 public:
  // True when the function was handled; retval or exception carry its outcome.
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments,
                       CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
};

enum cef_v8_propertyattribute_t {
  V8_PROPERTY_ATTRIBUTE_NONE = 0,
  V8_PROPERTY_ATTRIBUTE_READONLY = 1,
  V8_PROPERTY_ATTRIBUTE_DONTENUM = 2,
  V8_PROPERTY_ATTRIBUTE_DONTDELETE = 4
};

// A script value. Numbers that fit 32 bits are ints (and uints when not negative); every number is a double.
// Functions a page hands over have no handler: calling them is recorded with the page.
class CefV8Value final : public CefBase {
 public:
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32_t value);
  static CefRefPtr<CefV8Value> CreateUInt(uint32_t value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  static CefRefPtr<CefV8Value> CreateObject(std::nullptr_t accessor);
  static CefRefPtr<CefV8Value> CreateArray(int length);
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

  bool IsValid() const { return true; }
  bool IsUndefined() const { return kind_ == Kind::kUndefined; }
  bool IsNull() const { return kind_ == Kind::kNull; }
  bool IsBool() const { return kind_ == Kind::kBool; }
  bool IsInt() const;
  bool IsUInt() const;
  bool IsDouble() const { return kind_ == Kind::kNumber; }
  bool IsString() const { return kind_ == Kind::kString; }
  bool IsObject() const { return kind_ == Kind::kObject || kind_ == Kind::kArray || kind_ == Kind::kFunction; }
  bool IsArray() const { return kind_ == Kind::kArray; }
  bool IsFunction() const { return kind_ == Kind::kFunction; }

  bool GetBoolValue() const { return bool_; }
  int32_t GetIntValue() const { return static_cast<int32_t>(number_); }
  uint32_t GetUIntValue() const { return static_cast<uint32_t>(number_); }
  double GetDoubleValue() const { return number_; }
  CefString GetStringValue() const { return text_; }

  bool HasValue(const CefString& key);
  CefRefPtr<CefV8Value> GetValue(const CefString& key);
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value, cef_v8_propertyattribute_t attribute);
  CefRefPtr<CefV8Value> GetValue(int index);
  bool SetValue(int index, CefRefPtr<CefV8Value> value);
  bool GetKeys(std::vector<CefString>& keys);
  int GetArrayLength();

  CefString GetFunctionName() const { return text_; }
  CefRefPtr<CefV8Handler> GetFunctionHandler() const { return handler_; }
  // Runs a native function's handler; a page's function records the call and answers undefined.
  CefRefPtr<CefV8Value> ExecuteFunction(CefRefPtr<CefV8Value> object, const CefV8ValueList& arguments);
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> object,
                                                   const CefV8ValueList& arguments);
  bool HasException() const { return !exception_.empty(); }
  CefString GetException() const { return exception_; }

 private:
  enum class Kind { kUndefined, kNull, kBool, kNumber, kString, kObject, kArray, kFunction };

  explicit CefV8Value(Kind kind) : kind_(kind) {}

  const Kind kind_;
  bool bool_ = false;
  double number_ = 0;
  CefString text_;
  CefRefPtr<CefV8Handler> handler_;
  CefString exception_;
  std::mutex mutex_;
  std::map<CefString, CefRefPtr<CefV8Value>> properties_;
  std::vector<CefRefPtr<CefV8Value>> elements_;
  IMPLEMENT_REFCOUNTING(CefV8Value);
};

// One call of a script's stack: its function, its script's address and its line (from 1).
class CefV8StackFrame final : public CefBase {
 public:
  CefV8StackFrame(CefString functionName, CefString scriptName, int lineNumber)
      : functionName_(std::move(functionName)), scriptName_(std::move(scriptName)), lineNumber_(lineNumber) {}

  bool IsValid() const { return true; }
  CefString GetFunctionName() const { return functionName_; }
  CefString GetScriptName() const { return scriptName_; }
  int GetLineNumber() const { return lineNumber_; }

 private:
  const CefString functionName_;
  const CefString scriptName_;
  const int lineNumber_;
  IMPLEMENT_REFCOUNTING(CefV8StackFrame);
};

// The calls a script was in, innermost first.
class CefV8StackTrace final : public CefBase {
 public:
  explicit CefV8StackTrace(std::vector<CefRefPtr<CefV8StackFrame>> frames) : frames_(std::move(frames)) {}

  bool IsValid() const { return true; }
  int GetFrameCount() const { return static_cast<int>(frames_.size()); }
  // Null past the last call.
  CefRefPtr<CefV8StackFrame> GetFrame(int index) const;

 private:
  const std::vector<CefRefPtr<CefV8StackFrame>> frames_;
  IMPLEMENT_REFCOUNTING(CefV8StackTrace);
};

// What a script threw and where.
class CefV8Exception final : public CefBase {
 public:
  CefV8Exception(CefString message, CefString scriptResourceName, int lineNumber)
      : message_(std::move(message)), scriptResourceName_(std::move(scriptResourceName)), lineNumber_(lineNumber) {}

  CefString GetMessage() const { return message_; }
  CefString GetScriptResourceName() const { return scriptResourceName_; }
  int GetLineNumber() const { return lineNumber_; }

 private:
  const CefString message_;
  const CefString scriptResourceName_;
  const int lineNumber_;
  IMPLEMENT_REFCOUNTING(CefV8Exception);
};

// Registers script code and its native functions ("native function name();") for every page's context.
bool CefRegisterExtension(const CefString& extensionName, const CefString& javascriptCode,
                          CefRefPtr<CefV8Handler> handler);
