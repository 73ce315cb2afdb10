/*
 * Wraps libsodium's password hashing for storing and checking logins; InitPasswordHashing has to
 * succeed before the other functions are used. Salt and cost travel inside the hash string, so
 * VerifyPassword needs no other settings.
 */
#include "server/PasswordHash.h"

#include <sodium.h>

// A repeated call is harmless: sodium_init then returns 1.
bool InitPasswordHashing() {
    return sodium_init() >= 0;
}

std::string HashPassword(const std::string& password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool VerifyPassword(const std::string& password, const std::string& hash) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

std::string DummyPasswordHash() {
    unsigned char secret[16];
    randombytes_buf(secret, sizeof(secret));
    std::string password;
    for (unsigned char c : secret) password += static_cast<char>('a' + c % 26);
    return HashPassword(password);
}
