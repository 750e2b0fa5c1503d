#pragma once

#include <functional>
#include <memory>

#include "hlrender/DocumentWatch.h"
#include "hlrender/PageView.h"

namespace hlengine {
class Document;
}

namespace hlrender {

// Makes the view of a watched document; the watch outlives the view.
using ViewFactory = std::function<std::unique_ptr<PageView>(const DocumentWatch&)>;

// Replaces the renderer for views made from now on; an empty factory puts the default one back.
void SetViewFactory(ViewFactory factory);

// The view of a document, made on first use and dropped once the document is gone. Views belong to the
// thread that asks, as documents belong to the thread that shows them.
PageView& ViewOf(hlengine::Document& document);
// The same, laid out in the client area of the document's window when it has one.
PageView& WindowViewOf(hlengine::Document& document);
// Drops the view of a document now.
void ForgetView(hlengine::Document& document);

}  // namespace hlrender
