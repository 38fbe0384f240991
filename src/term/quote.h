#pragma once
#include <string>
#include <string_view>

namespace quillmar::term {

// Quotes one argument for a printed, copy-pasteable shell command line.
// Safe words (letters, digits and _@%+=:,./-) stay as they are; anything
// else is single-quoted, with embedded single quotes written as '"'"'.
std::string shellQuote(std::string_view argument);

// A double-quoted, escaped form of a text for messages ("Service \"web\" was
// not found"): \" \\ and the C escapes, \xNN for other control bytes and
// invalid UTF-8, \uNNNN / \UNNNNNNNN for non-printable code points; printable
// Unicode is kept.
std::string goQuote(std::string_view text);

}  // namespace quillmar::term
