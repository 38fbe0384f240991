#pragma once
// Classifying the executable of a profiling run by the name as typed.
#include <string>

namespace quillmar::backend {

// php, php8.2, /usr/bin/php7.4; not php-fpm, phpunit or php8.
bool IsPhpExecutable(const std::string& executable);

// curl, wget, http and https exactly as typed (/usr/bin/curl is not one).
bool IsHttpClientExecutable(const std::string& executable);

}  // namespace quillmar::backend
