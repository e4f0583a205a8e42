// The collector's signature in the web build: the same base64 HMAC-SHA256 the desktop makes with OpenSSL.
#include "platform/web/HmacSha256.h"
#include "services/analytics/Signing.h"

namespace services {

std::string SignatureOf(std::string_view bytes, std::string_view secret) {
    const platform::web::Digest digest = platform::web::HmacSha256(secret, bytes);
    return platform::web::Base64(digest.data(), digest.size());
}

}  // namespace services
