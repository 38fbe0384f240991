#include "backend/run_signature.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace quillmar::backend {

std::string CreateAppNameSignature(const std::string& projectName, const std::string& apiKey) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    HMAC(EVP_sha256(), apiKey.data(), static_cast<int>(apiKey.size()),
         reinterpret_cast<const unsigned char*>(projectName.data()), projectName.size(), digest, &length);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

}  // namespace quillmar::backend
