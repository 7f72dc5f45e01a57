/*
 * Wraps libsodium for passwords, access tokens and identifiers. The functions that hash, verify or
 * draw random bytes call ensureSodium themselves, so callers need no set-up. A password hash
 * carries its own salt and cost, so verifying needs only the stored string; a token gets a fast
 * unkeyed digest, equal for equal tokens, so it can be looked up.
 */
#include "server/crypto.h"

#include <sodium.h>

#include <stdexcept>

namespace gwserver {

namespace {

void ensureSodium() {
    // sodium_init is safe to call from several threads and more than once.
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

std::string hex(const unsigned char* bytes, std::size_t n) {
    // Two digits per byte plus the terminator sodium_bin2hex writes, dropped again below: 32 bytes
    // need 65 characters and return 64.
    std::string out(n * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes, n);
    out.pop_back();
    return out;
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

PasswordCost PasswordCost::interactive() {
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

PasswordCost PasswordCost::minimal() {
    return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string hashPassword(std::string_view password, const PasswordCost& cost) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    // The salt is random, so hashing the same password twice gives different strings: compare
    // through verifyPassword, not with ==.
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memoryBytes,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool verifyPassword(std::string_view encodedHash, std::string_view password) {
    ensureSodium();
    // STRBYTES includes the terminator, so a string that long cannot be a valid hash; an empty one
    // matches no password.
    if (encodedHash.empty() || encodedHash.size() >= crypto_pwhash_STRBYTES) return false;
    // A string_view need not end in a zero, which the C call requires.
    const std::string stored(encodedHash);
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

std::string newAccessToken() {
    ensureSodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::string newUuid4() {
    ensureSodium();
    unsigned char b[16];
    randombytes_buf(b, sizeof b);
    // Version 4 goes in the high half of byte 6 (0xab becomes 0x4b), variant 10 in the top two
    // bits of byte 8 (0xff becomes 0xbf).
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
    const std::string h = hex(b, sizeof b);
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
           h.substr(20);
}

bool isUuid4(std::string_view t) {
    if (t.size() != 36) return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? t[i] != '-' : !isHex(t[i])) return false;
    }
    // Setting bit 0x20 lowers 'A' to 'a' and leaves digits unchanged, so both cases pass.
    const char variant = static_cast<char>(t[19] | 0x20);
    return t[14] == '4' && (variant == '8' || variant == '9' || variant == 'a' || variant == 'b');
}

std::string tokenDigest(std::string_view token) {
    ensureSodium();
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return hex(out, sizeof out);
}

}  // namespace gwserver
