#pragma once
// Per-user data protection, standing in for the system's: a text is sealed with a
// secret key kept in a file readable by the user only (0600), beside the settings
// (SettingsFolder()/Protect.key, made on first use). The sealed form is printable
// (so it can be stored as a settings string) and never holds the clear text.
// Another user, or a copy of the sealed text without the key file, cannot open it.
// Any thread.

#include <string>

// The sealed form of the text; false (out emptied) when no key can be made.
bool ProtectString(const std::string& clear, std::string& sealed);
// Whether a text has the sealed form (whoever sealed it, intact or not).
bool IsSealedString(const std::string& text);
// The clear text of a sealed form; false (out emptied) for a text that was not
// sealed with this user's key, was changed, or when the key file is missing.
bool UnprotectString(const std::string& sealed, std::string& clear);

// Overwrites a string's bytes with zeros before it is dropped (secrets in memory).
void WipeString(std::string& s);
