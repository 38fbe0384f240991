/*
 * Computes the HMAC-SHA-256 signature of a project name under an API key. The system libcrypto is
 * opened at run time and its two functions are resolved by name, so the program is not linked
 * against it. The load happens once, on first use, and its result, success or failure, is kept for
 * the rest of the process.
 */
#include "backend/run_signature.h"

#include <openssl/evp.h>

#include "util/library_symbols.h"

namespace quillmar::backend {

namespace {

constexpr const char* kCryptoLibraryName = "libcrypto.so.3";

struct CryptoApi {
    const EVP_MD* (*sha256)() = nullptr;
    unsigned char* (*hmac)(const EVP_MD* digest, const void* key, int keyLength, const unsigned char* data,
                           size_t dataLength, unsigned char* out, unsigned int* outLength) = nullptr;
};

Result<CryptoApi> loadCryptoLibrary() {
    Result<void*> library = openLibrary(kCryptoLibraryName, "which is needed to match API keys to projects");
    if (!library) return library.error();
    CryptoApi api;
    LibrarySymbols symbols(library.value());
    symbols.need("EVP_sha256", api.sha256);
    symbols.need("HMAC", api.hmac);
    if (Status complete = symbols.complete(kCryptoLibraryName); !complete) return complete.error();
    return api;
}

Result<const CryptoApi*> cryptoApi() {
    // A function-local static is initialised once and thread-safely, so a failed load is not
    // retried on later calls.
    static const Result<CryptoApi> loaded = loadCryptoLibrary();
    if (!loaded) return loaded.error();
    return &loaded.value();
}

}  // namespace

Result<std::string> CreateAppNameSignature(const std::string& projectName, const std::string& apiKey) {
    auto api = cryptoApi();
    if (!api) return api.error();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if ((*api)->hmac((*api)->sha256(), apiKey.data(), static_cast<int>(apiKey.size()),
                     reinterpret_cast<const unsigned char*>(projectName.data()), projectName.size(), digest,
                     &length) == nullptr)
        return Error{"Cannot compute the signature of a project name"};
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    // Each byte becomes two hex digits, high nibble first: 0xA7 gives "a7", so a 32-byte digest
    // yields 64 characters.
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0x0f]);
    }
    return out;
}

}  // namespace quillmar::backend
