#include "DrawnElements.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include <litehtml/el_anchor.h>
#include <litehtml/el_body.h>
#include <litehtml/el_break.h>
#include <litehtml/el_div.h>
#include <litehtml/el_font.h>
#include <litehtml/el_image.h>
#include <litehtml/el_para.h>
#include <litehtml/el_table.h>
#include <litehtml/el_td.h>
#include <litehtml/el_title.h>
#include <litehtml/el_tr.h>

#include "CairoContainer.h"
#include "FrameElement.h"
#include "LayerPainter.h"
#include "hlengine/EventTypes.h"

namespace hlrender {
namespace {

// The right edge of what the element holds, in document coordinates.
int ContentRight(litehtml::element& element) {
  int right = std::numeric_limits<int>::min();
  for (size_t i = 0; i < element.get_children_count(); ++i) {
    const litehtml::element::ptr child = element.get_child(static_cast<int>(i));
    if (child->get_display() != litehtml::display_none) {
      right = std::max({right, child->get_placement().right(), ContentRight(*child)});
    }
  }
  return right;
}

// Background first, in place of litehtml's own when the handlers drew it; content right after, before the
// element's children, which stay out when the handlers drew it; foreground over the finished page. Text
// that does not fit its box ends in an ellipsis where the element asks for one.
// What every drawn element holds beside litehtml's own element: the link to the element of ours it shows.
struct DomLinked {
  hlengine::Element* dom = nullptr;
};

template <class Base>
class Drawn final : public Base, public DomLinked {
 public:
  explicit Drawn(const std::shared_ptr<litehtml::document>& document) : Base(document) {}

  void parse_styles(bool isReparse) override {
    Base::parse_styles(isReparse);
    elides_ = Elides();
  }

  void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override {
    contentDrawn_ = false;
    LayerPainter* painter = Container().Painter();
    if (!painter || !painter->DrawsItself(*this)) {
      Base::draw(hdc, x, y, clip);
      return;
    }
    const litehtml::position box = BorderBox(x, y);
    if (!painter->Draw(*this, DRAW_BACKGROUND, box)) {
      Base::draw(hdc, x, y, clip);
    }
    contentDrawn_ = painter->Draw(*this, DRAW_CONTENT, box);
    painter->DrawAfterPage(*this, DRAW_FOREGROUND, box);
  }

  void draw_children(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip, litehtml::draw_flag flag,
                     int zindex) override {
    if (contentDrawn_) {
      return;
    }
    const int right = x + this->get_position().right();
    const bool elides = elides_ && ContentRight(*this) > right;
    if (elides) {
      Container().LimitText(right);
    }
    Base::draw_children(hdc, x, y, clip, flag, zindex);
    if (elides) {
      Container().UnlimitText();
    }
  }

  void draw_stacking_context(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip,
                             bool withPositioned) override {
    if (!contentDrawn_) {
      Base::draw_stacking_context(hdc, x, y, clip, withPositioned);
    }
  }

 private:
  // Asked of the document rather than kept: every element would carry the same reference.
  CairoContainer& Container() const { return static_cast<CairoContainer&>(*this->get_document()->container()); }

  // What does not fit in a box that hides its overflow ends in an ellipsis.
  bool Elides() const {
    const char* overflow = this->get_style_property("text-overflow", false, nullptr);
    return overflow && std::string_view(overflow) == "ellipsis" && this->get_overflow() > litehtml::overflow_visible;
  }

  litehtml::position BorderBox(int x, int y) {
    litehtml::position box = this->get_position();
    box.x += x;
    box.y += y;
    box += this->get_paddings();
    box += this->get_borders();
    return box;
  }

  // The flags first: they fit in what litehtml's element leaves unused at its end.
  bool contentDrawn_ = false;
  // Read once per styling, so that a paint does not look the property up for every element it walks.
  bool elides_ = false;
};

template <class Base>
std::shared_ptr<litehtml::element> Make(const std::shared_ptr<litehtml::document>& document) {
  return std::make_shared<Drawn<Base>>(document);
}

}  // namespace

// The same classes for the same tags as litehtml's own choice, which the container is asked before, and
// frames that keep their pages inside them.
std::shared_ptr<litehtml::element> MakeDrawnElement(const litehtml::tchar_t* tag,
                                                    const std::shared_ptr<litehtml::document>& document) {
  const std::string_view name(tag);
  if (name == "link" || name == "script" || name == "style" || name == "base") {
    return nullptr;
  }
  if (name == "br") {
    return Make<litehtml::el_break>(document);
  }
  if (name == "title") {
    return Make<litehtml::el_title>(document);
  }
  if (name == "p") {
    return Make<litehtml::el_para>(document);
  }
  if (name == "img") {
    return Make<litehtml::el_image>(document);
  }
  if (name == "table") {
    return Make<litehtml::el_table>(document);
  }
  if (name == "td" || name == "th") {
    return Make<litehtml::el_td>(document);
  }
  if (name == "a") {
    return Make<litehtml::el_anchor>(document);
  }
  if (name == "body") {
    return Make<litehtml::el_body>(document);
  }
  if (name == "div") {
    return Make<litehtml::el_div>(document);
  }
  if (name == "font") {
    return Make<litehtml::el_font>(document);
  }
  if (name == "tr") {
    return Make<litehtml::el_tr>(document);
  }
  if (name == "frame") {
    return Make<FrameElement>(document);
  }
  return Make<litehtml::html_tag>(document);
}

hlengine::Element* DomOf(const litehtml::element& element) {
  const auto* linked = dynamic_cast<const DomLinked*>(&element);
  return linked ? linked->dom : nullptr;
}

void LinkDom(litehtml::element& mirrored, hlengine::Element* dom) { dynamic_cast<DomLinked&>(mirrored).dom = dom; }

}  // namespace hlrender
