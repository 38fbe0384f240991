#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillmar {

// Removes leading and trailing white space (blank, \t, \n, \v, \f, \r).
std::string_view trimSpace(std::string_view text);
std::string_view trimRight(std::string_view text, std::string_view chars);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);
// Every line, the one after a final line break too; "\r\n" breaks a line like "\n".
std::vector<std::string> splitLines(std::string_view text);
std::vector<std::string> splitFields(std::string_view text);  // at runs of white space
std::string join(const std::vector<std::string>& parts, std::string_view separator);
std::string toLowerAscii(std::string_view text);
std::string repeat(std::string_view text, size_t count);

}  // namespace quillmar
