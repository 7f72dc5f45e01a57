// Secrets on the server: password hashes (Argon2id), random access tokens, and the digests under
// which tokens are stored, so a copy of the database holds no usable token.
#pragma once

#include <string>
#include <string_view>

namespace gwserver {

struct PasswordCost {
    unsigned long long ops;
    std::size_t memoryBytes;
    static PasswordCost interactive();  // libsodium's interactive limits (64 MiB)
    static PasswordCost minimal();      // the smallest allowed: for tests only
};

// The encoded Argon2id hash ("$argon2id$v=19$m=...") of a password.
std::string hashPassword(std::string_view password, const PasswordCost& cost);
// Whether the password matches an encoded hash (the cost is read from the hash).
bool verifyPassword(std::string_view encodedHash, std::string_view password);

// 32 bytes from the operating system's cryptographic source, as 64 lower-case hex digits: only
// letters and digits, so the client may send it unescaped.
std::string newAccessToken();
// A fresh random version-4 identifier ("1b4e28ba-2fa1-41d2-883f-0016d3cca427").
std::string newUuid4();
// The text form of a version-4 identifier: 8-4-4-4-12 hex digits, version 4, variant 10xx.
bool isUuid4(std::string_view text);

// BLAKE2b-256 of a token, hex: what the database keeps instead of the token.
std::string tokenDigest(std::string_view token);

}  // namespace gwserver
