#pragma once

// The list of products the software updater hands the remote content: their database ids as {["A","B"]}. The
// content reads the bracket form, so it stays; a quotation mark or backslash inside an id is escaped, so that no
// id can end its item early.

#include <string>
#include <vector>

std::string BuildUpdateListText(const std::vector<std::string>& databaseIds);
