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
// Null takes the attribute away.
void SetElementIAccPtr(HELEMENT element, const void* server);

// The element that labels a control from beside it: an "input" or "button" stands for its parent; when
// that is a direct child of a table cell, the cell before (itself when it has "IDS", else its first "[IDS]"
// descendant), otherwise its previous sibling. None when there is none.
htmlayout::dom::element FindNeighbourLabel(const htmlayout::dom::element& control);
// The control itself, or its parent for an "input" or "button": where FindNeighbourLabel looks from.
htmlayout::dom::element LabelledElementOf(const htmlayout::dom::element& control);

// As the engine answers; false for no element.
bool IsElementVisible(HELEMENT element);
bool IsElementEnabled(HELEMENT element);

void ShowElement(HELEMENT element);
void HideElement(HELEMENT element);
void DisableElement(HELEMENT element);
void EnableElement(HELEMENT element);
void ToggleClosedAttribute(HELEMENT element);
// True when an ancestor, from the parent up to the root, is collapsed.
bool IsInCollapsedElement(HELEMENT element);
