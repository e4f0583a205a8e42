#include "services/analytics/Signing.h"

#include <zlib.h>
#ifndef __EMSCRIPTEN__  // the web build signs with platform/web/WebSignature.cpp
#include <openssl/evp.h>
#include <openssl/hmac.h>
#endif

namespace services {

namespace {
constexpr int kGzipWindow = 15 + 16;  // zlib's window size plus 16: a gzip header and trailer
}

std::string Gzip(std::string_view bytes) {
    z_stream z{};
    // The fastest level: event batches are so repetitive that it gives up little size.
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    std::string out(deflateBound(&z, uLong(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string();
}

#ifndef __EMSCRIPTEN__
std::string SignatureOf(std::string_view bytes, std::string_view secret) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (HMAC(EVP_sha256(), secret.data(), int(secret.size()), reinterpret_cast<const unsigned char*>(bytes.data()),
             bytes.size(), digest, &length) == nullptr)
        return {};
    std::string out(4 * ((length + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), digest, int(length));
    out.resize(size_t(written));
    return out;
}
#endif

}  // namespace services
