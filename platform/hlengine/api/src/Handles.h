#pragma once

#include "ThreadCheck.h"
#include "hlengine/Element.h"
#include "hlengine/EngineTypes.h"

namespace hlengine {

inline Element* ToElement(HELEMENT he) { return reinterpret_cast<Element*>(he); }
inline HELEMENT ToHandle(Element* element) { return reinterpret_cast<HELEMENT>(element); }

// An element that was deleted, or lies in a deleted subtree or a destroyed document, is passive:
// it stays valid for its handles but takes part in nothing.
inline bool IsPassive(const Element& element) {
  for (const Element* e = &element; e; e = e->Parent()) {
    if (e->IsDeleted()) {
      return true;
    }
  }
  return false;
}

// Only for what any thread may do with an element: post an event to its window.
inline HLDOM_RESULT CheckHandleFromAnyThread(HELEMENT he) {
  if (!he) {
    return HLDOM_INVALID_HANDLE;
  }
  return IsPassive(*ToElement(he)) ? HLDOM_PASSIVE_HANDLE : HLDOM_OK;
}

inline HLDOM_RESULT CheckHandle(HELEMENT he, CallerName call = __builtin_FUNCTION()) {
  if (he) {
    ExpectWindowThread(*ToElement(he), call);
  }
  return CheckHandleFromAnyThread(he);
}

}  // namespace hlengine
