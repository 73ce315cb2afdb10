#pragma once
// Argon2id password hashes (libsodium's string form, which carries its own salt
// and cost). Slow on purpose: call off the network threads.

#include <string>

// False when libsodium cannot start.
bool InitPasswordHashing();

// The hash string of a password; empty on failure (out of memory).
std::string HashPassword(const std::string& password);

// True when the password matches the stored hash string.
bool VerifyPassword(const std::string& password, const std::string& hash);
