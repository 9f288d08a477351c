// The one error of the authoring library: a project or input file we cannot build from. The text
// begins with the file it concerns ("PATH: problem"), ready to show to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace authoring {

class ProjectError : public std::runtime_error {
 public:
  ProjectError(const std::string& file, const std::string& problem) : std::runtime_error(file + ": " + problem) {}
};

}  // namespace authoring
