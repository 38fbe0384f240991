#pragma once
// Text in the roff language of manual pages, man(7) macros.
#include <string>
#include <string_view>

namespace quillmar::cli {

// Text that roff prints as it is: backslashes, hyphens (as the minus signs
// command lines need) and characters beyond ASCII become escapes; a line
// break becomes a blank. For use within a line.
std::string roffText(std::string_view text);

// A text block of help (paragraphs between empty lines) as man(7) input.
// A paragraph with an indented line is kept line for line, so lists and
// command examples keep their shape; any other one is filled.
std::string roffParagraphs(std::string_view block);

// Lines shown as they are, indented: command examples.
std::string roffExample(std::string_view block);

}  // namespace quillmar::cli
