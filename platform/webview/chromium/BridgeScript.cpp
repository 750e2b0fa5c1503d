/*
 * Builds the JavaScript that puts the bridge into a page and fills in the two names it shares with
 * the host. In the script a call passes its argument check, then encode() tags each argument and
 * send() hands the binding one JSON string. Callbacks stay in the page under a counting key, and
 * the answer function looks one up by that key; the entry remains afterwards, so the host can call
 * it again. encode() tracks the objects it is currently inside, so a cycle becomes null where it
 * closes, while an object merely used twice is encoded twice.
 */
#include "BridgeScript.h"

namespace webview::chromium {
namespace {

// "$BINDING" and "$ANSWER" stand for the two names the host shares with the page.
constexpr char kScript[] = R"JS(var app;
if (!app) app = {};
(function () {
  'use strict';
  var INVALID = 'Invalid method arguments';
  var stringify = JSON.stringify;
  var apply = Reflect.apply;
  var kept = Object.create(null);
  var nextKey = 0;
  // The program refuses the bridge to child frames without a word, before it looks at the arguments.
  var refused = window.top !== window;

  function keep(callback) {
    nextKey += 1;
    var key = String(nextKey);
    kept[key] = callback;
    return key;
  }

  function encode(value, ancestors) {
    if (value === undefined) return { t: 'undefined' };
    if (value === null) return { t: 'null' };
    switch (typeof value) {
      case 'boolean':
        return { t: 'bool', v: value };
      case 'number':
        if (Number.isInteger(value) && value >= -2147483648 && value <= 2147483647) {
          return { t: 'int', v: value };
        }
        return { t: 'double', v: Number.isFinite(value) ? value : String(value) };
      case 'string':
        return { t: 'string', v: value };
      case 'function':
        return { t: 'function', v: keep(value) };
      case 'object':
        break;
      default:
        return { t: 'undefined' };
    }
    if (ancestors.indexOf(value) >= 0) return { t: 'null' };
    ancestors.push(value);
    var encoded;
    if (Array.isArray(value)) {
      var items = [];
      for (var i = 0; i < value.length; i += 1) items.push(encode(value[i], ancestors));
      encoded = { t: 'array', v: items };
    } else {
      var members = {};
      Object.keys(value).forEach(function (name) { members[name] = encode(value[name], ancestors); });
      encoded = { t: 'object', v: members };
    }
    ancestors.pop();
    return encoded;
  }

  function send(name, args) {
    var binding = window.$BINDING;
    if (typeof binding !== 'function') return;
    var encoded = [];
    for (var i = 0; i < args.length; i += 1) encoded.push(encode(args[i], []));
    binding(stringify({ function: name, arguments: encoded }));
  }

  function invalid() {
    throw new Error(INVALID);
  }

  window.ZmCommand = function (cmd) {
    if (refused) return;
    if (typeof cmd !== 'string') invalid();
    send('zmCommand', [cmd]);
  };
  app.sendMessage = function (name, args) {
    if (refused) return;
    if (typeof name !== 'string' || name === '') invalid();
    send('sendMessage', [name, args]);
  };
  app.asyncCall = function (name, callback, args) {
    if (refused) return;
    if (typeof name !== 'string' || typeof callback !== 'function') invalid();
    send('asyncCall', [name, callback, args]);
  };

  Object.defineProperty(window, '$ANSWER', {
    value: function (key, args) {
      var callback = kept[key];
      if (typeof callback === 'function') apply(callback, undefined, args);
    }
  });

  // The program never lets a page move through its history.
  ['back', 'forward', 'go'].forEach(function (name) {
    History.prototype[name] = function () {};
  });
})();
)JS";

// Works on its own copy of the script and replaces every occurrence of the placeholder; a script
// without it comes back unchanged.
std::string WithName(std::string script, const std::string& placeholder, const std::string& name) {
  // The search resumes where the name was just inserted, so the name must not contain the
  // placeholder, or the loop would never end.
  for (size_t at = script.find(placeholder); at != std::string::npos; at = script.find(placeholder, at)) {
    // The lengths may differ: in "window.$BINDING" the 8 characters at index 7 give way to the 12
    // of "zmBridgeCall", and the rest moves along.
    script.replace(at, placeholder.size(), name);
  }
  return script;
}

}  // namespace

const std::string& BridgeScript() {
  // Built on the first call and shared by later ones; initialisation of a local static is
  // thread-safe, and the returned reference stays valid between calls. The second pass also scans
  // the binding's name, which therefore must not contain "$ANSWER".
  static const std::string script = WithName(WithName(kScript, "$BINDING", kBridgeBinding), "$ANSWER", kBridgeAnswer);
  return script;
}

}  // namespace webview::chromium
