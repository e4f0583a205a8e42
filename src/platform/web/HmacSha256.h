#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::web {

// HMAC-SHA256 of our own for the web build, where OpenSSL's libcrypto would add more to the download
// than the rest of the analytics client together. Only the collector's signature uses it.
using Digest = std::array<uint8_t, 32>;

Digest Sha256(std::string_view bytes);
Digest HmacSha256(std::string_view key, std::string_view bytes);
std::string Base64(const uint8_t* bytes, size_t length);

}  // namespace platform::web
