#pragma once

#include <map>
#include <string>
#include <vector>

#include "webview/CefBase.h"
#include "webview/CefString.h"

// A program, its switches ("--name" or "--name=value", names kept in lower case) and its other arguments,
// as Chromium reads a command line: "--" ends the switches.
class CefCommandLine final : public CefBase {
 public:
  using ArgumentList = std::vector<CefString>;
  using SwitchMap = std::map<CefString, CefString>;

  static CefRefPtr<CefCommandLine> CreateCommandLine();
  // The process's own, filled by CefExecuteProcess/CefInitialize from the main arguments.
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  void InitFromArgv(int argc, const char* const* argv);
  // Splits at blanks outside double quotes; the first word is the program.
  void InitFromString(const CefString& commandLine);
  void Reset();
  CefRefPtr<CefCommandLine> Copy() const;

  CefString GetProgram() const { return program_; }
  void SetProgram(const CefString& program) { program_ = program; }
  bool HasSwitches() const { return !switches_.empty(); }
  bool HasSwitch(const CefString& name) const;
  CefString GetSwitchValue(const CefString& name) const;
  void GetSwitches(SwitchMap& switches) const { switches = switches_; }
  void AppendSwitch(const CefString& name) { AppendSwitchWithValue(name, CefString()); }
  void AppendSwitchWithValue(const CefString& name, const CefString& value);
  bool HasArguments() const { return !arguments_.empty(); }
  void GetArguments(ArgumentList& arguments) const { arguments = arguments_; }
  void AppendArgument(const CefString& argument) { arguments_.push_back(argument); }
  // Program, switches in the order given, then "--" and the arguments when one looks like a switch.
  void GetArgv(std::vector<CefString>& argv) const;
  CefString GetCommandLineString() const;

 private:
  void AddWord(const std::string& word, bool& switchesEnded);

  CefString program_;
  SwitchMap switches_;
  std::vector<CefString> switchOrder_;
  ArgumentList arguments_;
  IMPLEMENT_REFCOUNTING(CefCommandLine);
};
