// The web build's own HMAC-SHA256 against OpenSSL's, which signs on the desktop: the collector must
// not be able to tell the two apart. The lengths straddle SHA-256's 64-byte block and its padding
// edge (55/56 bytes), and keys longer than a block are hashed first.
#include <gtest/gtest.h>

#include "platform/web/HmacSha256.h"
#include "services/analytics/Signing.h"

namespace {

TEST(HmacSha256Test, SignsAsOpenSslDoes) {
    for (const size_t keyLength : {0, 3, 64, 65, 200})
        for (const size_t length : {0, 1, 55, 56, 63, 64, 65, 119, 120, 1000}) {
            std::string key(keyLength, '\0'), bytes(length, '\0');
            for (size_t i = 0; i < keyLength; ++i) key[i] = char(i * 7 + 1);
            for (size_t i = 0; i < length; ++i) bytes[i] = char(i * 13 + 5);
            const platform::web::Digest d = platform::web::HmacSha256(key, bytes);
            EXPECT_EQ(platform::web::Base64(d.data(), d.size()), services::SignatureOf(bytes, key))
                << "key " << keyLength << " bytes, message " << length << " bytes";
        }
}

TEST(HmacSha256Test, Base64PadsShortTails) {
    const uint8_t bytes[] = {'f', 'o', 'o', 'b', 'a', 'r'};
    const std::pair<size_t, const char*> cases[] = {{0, ""}, {1, "Zg=="}, {2, "Zm8="}, {3, "Zm9v"}, {6, "Zm9vYmFy"}};
    for (const auto& [length, expected] : cases) EXPECT_EQ(platform::web::Base64(bytes, length), expected);
}

}  // namespace
