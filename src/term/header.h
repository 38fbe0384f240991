#pragma once
#include <string>
#include <string_view>

namespace quillmar::term {

// Table header normalisation: splits the text into runs of lower-case,
// upper-case, digit and other characters (a capital before lower-case
// letters starts a new word), drops blank and lone-underscore runs, joins
// the rest with blanks, turns underscores and dots that touch a letter or
// punctuation into blanks, trims and upper-cases.
// "Trace ID" -> "TRACE ID", "95p" -> "95 P", "*custom_layer" -> "* CUSTOM LAYER".
std::string transformTableHeader(std::string_view header);

}  // namespace quillmar::term
