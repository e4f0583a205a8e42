#pragma once
#include <string>
#include <string_view>

namespace services {

// The collector's wire form of a request body: gzip, then a base64 HMAC-SHA256 signature of the
// gzipped bytes with the secret key (the Authorization header).
std::string Gzip(std::string_view bytes);                                  // empty on failure
std::string SignatureOf(std::string_view bytes, std::string_view secret);  // base64

}  // namespace services
