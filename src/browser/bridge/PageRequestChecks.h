#pragma once

// What a page of a web-content window may ask of the program. Its commands may not start programs, open windows
// of other programs or reach the definitions update, nor hide a step in a sequence; the settings it names must
// be plain names, its values single lines, and secrets are neither shown to it nor changed by it; the event it
// names for the engine's answer must be a plain name.

#include <string>

// True for a command whose target is "shell_exec", "child_window" or "vps" (after the program's aliases), and
// for any text holding a brace, which would make it a sequence of commands.
bool IsRefusedPageCommand(const std::u16string& command);
// "zemrocfg://<store>/<Section>/<Key>", each name 1 or more letters, digits, "_", "." or "-".
bool IsAcceptedPropertyUrl(const std::u16string& url);
// A setting whose key ends in "Password" or "Pwd", in any letter case.
bool IsSecretPropertyUrl(const std::u16string& url);
// A value without CR or LF.
bool IsAcceptedPropertyValue(const std::u16string& value);
// 1 to 64 letters, digits or "_".
bool IsAcceptedEventName(const std::u16string& name);
