// Which part of the player a suite case exercises, told from the case's name.
#pragma once

#include <string>
#include <vector>

namespace scriptsuite {

// The areas in report order; the last one, the language, takes every name no pattern claims.
const std::vector<std::string>& AreaNames();

// The area of a case name ("avm1__array_sort" or "array_sort"). Never fails.
std::string AreaOf(const std::string& caseName);

}  // namespace scriptsuite
