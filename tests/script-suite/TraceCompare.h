// Compares a movie's trace output with the output the original player printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace scriptsuite {

// Where a case allows numbers to differ a little (floating-point functions, text metrics).
struct Approximations {
  double epsilon = 0;                       // allowed difference, see NumbersClose
  bool bareNumbers = false;                 // lines that are one number each are compared as numbers
  std::vector<std::string> numberPatterns;  // ECMAScript regexes; their groups are compared as numbers
};

struct Difference {
  size_t line = 0;                // 1-based
  std::string expected, actual;   // the two lines; a missing line is empty
  bool expectedMissing = false, actualMissing = false;
};

// Whether two numbers agree within `epsilon`: relative to the larger magnitude, absolute below 1
// (so 4.0 allows four pixels of a small width, 1e-14 about 50 units in the last place). NaN agrees
// with NaN.
bool NumbersClose(double a, double b, double epsilon);

// Splits on '\n' and drops trailing empty lines.
std::vector<std::string> TraceLines(const std::string& text);

// The first line where `actual` differs from `expected`, or nothing when they agree (line for line;
// with `approx`, numbers within its epsilon). Throws std::regex_error on a malformed pattern.
std::optional<Difference> FirstDifference(const std::string& expected, const std::string& actual,
                                          const std::optional<Approximations>& approx);

}  // namespace scriptsuite
