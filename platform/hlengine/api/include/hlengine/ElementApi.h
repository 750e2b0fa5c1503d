#pragma once

// The engine's element functions. Handles passed in are borrowed; a handle given out is not counted
// unless a function says so (HTMLayoutCreateElement and HTMLayoutCloneElement give one reference).
// Texts given out by pointer stay valid until the next such call on the same element or its change.

#include "crt/WinTypes.h"
#include "hlengine/EngineTypes.h"

HLDOM_RESULT HTMLayout_UseElement(HELEMENT he);
HLDOM_RESULT HTMLayout_UnuseElement(HELEMENT he);

HLDOM_RESULT HTMLayoutGetRootElement(HWND hwnd, HELEMENT* phe);
HLDOM_RESULT HTMLayoutGetElementUID(HELEMENT he, UINT* puid);
HLDOM_RESULT HTMLayoutGetElementByUID(HWND hwnd, UINT uid, HELEMENT* phe);
HLDOM_RESULT HTMLayoutGetElementHwnd(HELEMENT he, HWND* p_hwnd, BOOL rootWindow);
HLDOM_RESULT HTMLayoutUpdateElement(HELEMENT he, BOOL remeasure);

HLDOM_RESULT HTMLayoutGetChildrenCount(HELEMENT he, UINT* count);
HLDOM_RESULT HTMLayoutGetNthChild(HELEMENT he, UINT n, HELEMENT* phe);
HLDOM_RESULT HTMLayoutGetParentElement(HELEMENT he, HELEMENT* p_parent_he);
HLDOM_RESULT HTMLayoutGetElementIndex(HELEMENT he, UINT* p_index);
HLDOM_RESULT HTMLayoutGetElementType(HELEMENT he, LPCSTR* p_type);

HLDOM_RESULT HTMLayoutGetAttributeCount(HELEMENT he, UINT* p_count);
HLDOM_RESULT HTMLayoutGetNthAttribute(HELEMENT he, UINT n, LPCSTR* p_name, LPCWSTR* p_value);
// *p_value is null when the element has no such attribute.
HLDOM_RESULT HTMLayoutGetAttributeByName(HELEMENT he, LPCSTR name, LPCWSTR* p_value);
// A null value removes the attribute.
HLDOM_RESULT HTMLayoutSetAttributeByName(HELEMENT he, LPCSTR name, LPCWSTR value);
HLDOM_RESULT HTMLayoutClearAttributes(HELEMENT he);

HLDOM_RESULT HTMLayoutGetStyleAttribute(HELEMENT he, LPCSTR name, LPCWSTR* p_value);
// A null value drops what an earlier call set.
HLDOM_RESULT HTMLayoutSetStyleAttribute(HELEMENT he, LPCSTR name, LPCWSTR value);

HLDOM_RESULT HTMLayoutGetElementState(HELEMENT he, UINT* pstateBits);
HLDOM_RESULT HTMLayoutSetElementState(HELEMENT he, UINT stateBitsToSet, UINT stateBitsToClear, BOOL updateView);
// Neither the element nor any of its ancestors is disabled (state or attribute).
HLDOM_RESULT HTMLayoutIsElementEnabled(HELEMENT he, BOOL* pEnabled);

HLDOM_RESULT HTMLayoutGetElementText(HELEMENT he, LPCWSTR_RECEIVER* receiver, LPVOID param);
HLDOM_RESULT HTMLayoutSetElementText(HELEMENT he, LPCWSTR text, UINT length);
HLDOM_RESULT HTMLayoutGetElementInnerText(HELEMENT he, LPBYTE* utf8bytes);
HLDOM_RESULT HTMLayoutSetElementInnerText(HELEMENT he, const BYTE* utf8bytes, UINT length);
HLDOM_RESULT HTMLayoutGetElementInnerText16(HELEMENT he, LPWSTR* utf16words, UINT* length);
HLDOM_RESULT HTMLayoutSetElementInnerText16(HELEMENT he, LPCWSTR utf16words, UINT length);
HLDOM_RESULT HTMLayoutGetElementHtml(HELEMENT he, LPBYTE* utf8bytes, BOOL outer);
HLDOM_RESULT HTMLayoutGetElementHtmlCB(HELEMENT he, BOOL outer, LPCBYTE_RECEIVER* receiver, LPVOID param);
HLDOM_RESULT HTMLayoutSetElementHtml(HELEMENT he, const BYTE* html, DWORD htmlLength, UINT where);

HLDOM_RESULT HTMLayoutCreateElement(LPCSTR tagname, LPCWSTR textOrNull, HELEMENT* phe);
HLDOM_RESULT HTMLayoutCloneElement(HELEMENT he, HELEMENT* phe);
HLDOM_RESULT HTMLayoutInsertElement(HELEMENT he, HELEMENT hparent, UINT index);
HLDOM_RESULT HTMLayoutDetachElement(HELEMENT he);
HLDOM_RESULT HTMLayoutDeleteElement(HELEMENT he);
HLDOM_RESULT HTMLayoutSwapElements(HELEMENT he1, HELEMENT he2);
// Sorts the children from firstIndex up to lastIndex (exclusive).
HLDOM_RESULT HTMLayoutSortElements(HELEMENT he, UINT firstIndex, UINT lastIndex, ELEMENT_COMPARATOR* cmpFunc,
                                   LPVOID cmpFuncParam);

// Descendants of he that match the selectors, in document order.
HLDOM_RESULT HTMLayoutSelectElements(HELEMENT he, LPCSTR CSS_selectors, HTMLayoutElementCallback* callback,
                                     LPVOID param);
HLDOM_RESULT HTMLayoutSelectElementsW(HELEMENT he, LPCWSTR CSS_selectors, HTMLayoutElementCallback* callback,
                                      LPVOID param);
// he or its nearest matching ancestor; depth 1 tests he alone, 0 goes up to the root.
HLDOM_RESULT HTMLayoutSelectParent(HELEMENT he, LPCSTR selector, UINT depth, HELEMENT* heFound);
HLDOM_RESULT HTMLayoutSelectParentW(HELEMENT he, LPCWSTR selector, UINT depth, HELEMENT* heFound);
// Descendants with the tag and attribute (null or "*": any); depth 1 visits the children only, 0 all.
HLDOM_RESULT HTMLayoutVisitElements(HELEMENT he, LPCSTR tagName, LPCSTR attributeName, LPCWSTR attributeValue,
                                    HTMLayoutElementCallback* callback, LPVOID param, DWORD depth);

// Makes the URL in the buffer absolute against the element's document; fails, leaving the buffer as it
// was, when the result and its terminator do not fit.
HLDOM_RESULT HTMLayoutCombineURL(HELEMENT he, LPWSTR szUrlBuffer, DWORD UrlBufferSize);

// A style sheet every document starts from.
BOOL HTMLayoutAppendMasterCSS(const BYTE* utf8, UINT numBytes);
