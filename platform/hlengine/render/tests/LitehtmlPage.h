/*
 * A test fixture that parses markup with litehtml directly and lets a test look up elements by
 * selector. Load must come before Find, which searches the document that Load stored.
 */
#pragma once

#include <string>

#include <gtest/gtest.h>
#include <litehtml/litehtml.h>

#include "CairoContainer.h"
#include "MasterSheet.h"

namespace hlrender::testing {

// A page parsed and styled by litehtml alone, through the renderer's container.
class LitehtmlPage : public ::testing::Test {
 protected:
  LitehtmlPage() { context_.load_master_stylesheet(MasterSheet()); }

  litehtml::element::ptr Load(const std::string& markup) {
    document_ = litehtml::document::createFromUTF8(markup.c_str(), &container_, &context_);
    return document_->root();
  }
  litehtml::element::ptr Find(const char* selector) { return document_->root()->select_one(selector); }

 private:
  CairoContainer container_;
  litehtml::context context_;
  // Declared last so that it is destroyed before the container and context it was created with.
  litehtml::document::ptr document_;
};

}  // namespace hlrender::testing
