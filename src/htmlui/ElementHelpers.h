#pragma once

// Small helpers on engine elements shared by every window and behaviour. The program keeps objects behind
// elements as decimal addresses: "p" (the program object) and "IAccPtr" (the accessible server).

#include <string_view>

#include "crt/WinTypes.h"
#include "hlengine/DomElement.h"
#include "hlengine/EngineTypes.h"

HWND GetElementRootHwnd(const htmlayout::dom::element& element);
HWND GetElementRootHwndOf(HELEMENT element);

// The first descendant, depth first in document order, whose "id" is `id`; none without one.
htmlayout::dom::element FindDescendantById(HELEMENT element, std::u16string_view id);
// The first element of the window's document whose "id" is `id`; none without a document.
htmlayout::dom::element GetElementByIdInWindow(HWND window, std::u16string_view id);
htmlayout::dom::element GetElementByIdInSameWindow(const htmlayout::dom::element& element, std::u16string_view id);
htmlayout::dom::element GetElementByIdInSameWindowOf(HELEMENT element, std::u16string_view id);

// Null when the element or the attribute is missing, or the attribute holds 0.
void* GetElementObject(HELEMENT element);
void* GetElementIAccPtr(HELEMENT element);

void ShowElement(HELEMENT element);
void HideElement(HELEMENT element);
void DisableElement(HELEMENT element);
void EnableElement(HELEMENT element);
void ToggleClosedAttribute(HELEMENT element);
// True when an ancestor, from the parent up to the root, is collapsed.
bool IsInCollapsedElement(HELEMENT element);
