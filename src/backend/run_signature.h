#pragma once
// The signature the backend lists for each project: it ties a project name to
// the project's API key without revealing the key.
#include <string>

#include "util/result.h"

namespace quillmar::backend {

// HMAC-SHA-256 of the project name under the API key, as 64 lower-case hex
// digits. The system's libcrypto is loaded on the first call (as libcurl
// loads it on the first request), so start-up never pays for it.
Result<std::string> CreateAppNameSignature(const std::string& projectName, const std::string& apiKey);

}  // namespace quillmar::backend
