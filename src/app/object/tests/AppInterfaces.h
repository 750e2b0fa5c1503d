#pragma once

// The application object keeps the calls of the interfaces it implements private, so that the program's parts
// reach them only through those interfaces; the tests take the same doors.

#include "app/object/Zm5_App.h"

namespace apptest {

inline ZmAppContext& Context(Zm5_App& app) { return app; }
inline ZmAppServices& Services(Zm5_App& app) { return app; }
inline ZmChromeApp& Browser(Zm5_App& app) { return app; }

}  // namespace apptest
