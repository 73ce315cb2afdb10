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

// The hash of a random password nobody knows, made the same way as HashPassword:
// names without an account are checked against it, so that a login costs the
// same whether the name exists or not. Empty on failure.
std::string DummyPasswordHash();
