#pragma once

#include "hlengine/Element.h"
#include "hlengine/EngineTypes.h"

namespace hlengine {

inline Element* ToElement(HELEMENT he) { return reinterpret_cast<Element*>(he); }
inline HELEMENT ToHandle(Element* element) { return reinterpret_cast<HELEMENT>(element); }

// An element that was deleted, or lies in a deleted subtree or a destroyed document, is passive:
// it stays valid for its handles but takes part in nothing.
inline bool IsPassive(const Element& element) {
  for (const Element* e = &element; e; e = e->Parent())
    if (e->IsDeleted()) return true;
  return false;
}

inline HLDOM_RESULT CheckHandle(HELEMENT he) {
  if (!he) return HLDOM_INVALID_HANDLE;
  return IsPassive(*ToElement(he)) ? HLDOM_PASSIVE_HANDLE : HLDOM_OK;
}

}  // namespace hlengine
