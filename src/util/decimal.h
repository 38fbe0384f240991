#pragma once
// Decimal text of doubles, and rounding. The standard library's floating-point
// to_chars and from_chars save and restore the rounding mode, which ties the
// executable to libm, and loading libm is a large share of start-up; these
// give the same results from fmt's shortest digits (Dragonbox) and strtod.
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

// The same text as std::to_chars(value) (the shorter of the fixed and the
// scientific form of the shortest digits that read back as `value`),
// std::to_chars(value, scientific) and std::to_chars(value, fixed).
std::string shortestText(double value);
std::string shortestScientific(double value);
std::string shortestFixed(double value);

// A decimal number such as "12", "-0.5" or "1e-3", as std::from_chars reads
// one (the whole text, in the C locale the program keeps); nothing when it is
// not one, or when its magnitude is out of range.
std::optional<double> parseDecimal(std::string_view text);

// std::round: halves away from zero, the sign of zero kept.
double roundHalfAwayFromZero(double value);

// floor(log10(magnitude)) for a finite magnitude above zero: the power of ten
// of its leading digit.
int leadingDigitPower(double magnitude);

}  // namespace quillmar
