/*
 * Seals strings with libsodium's secretbox and stores them as a prefix plus base64. ProtectString
 * fetches the key, creating it if needed, and packs nonce, authentication tag and encrypted text
 * into one block. UnprotectString takes that block apart in the same layout and gives out text
 * only if the tag verifies. Both go through GetKey, whose mutex orders the threads of this
 * process.
 */
#include "platform/Protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/Files.h"
#include "platform/SettingsStore.h"

namespace {

std::mutex g_keyMutex;
// The colon is not a base64 character, so the prefix cannot be confused with the data after it.
constexpr const char* kPrefix = "v1:";

std::string KeyPath() {
    return SettingsFolder() + "/Protect.key";
}

bool ReadKey(unsigned char key[crypto_secretbox_KEYBYTES]) {
    int fd = ::open(KeyPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ssize_t n = ::read(fd, key, crypto_secretbox_KEYBYTES);
    ::close(fd);
    // A file shorter than a key counts as unreadable. GetKey does not overwrite it either, since
    // O_EXCL refuses an existing file.
    return n == static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
}

// Reads the key, making it first when there is none.
bool GetKey(unsigned char key[crypto_secretbox_KEYBYTES], bool create) {
    std::lock_guard lock(g_keyMutex);
    if (ReadKey(key)) return true;
    // Opening passes false here: a newly made key could not open anything sealed earlier.
    if (!create) return false;
    std::string folder = SettingsFolder();
    if (!CreateFolder(folder.c_str())) return false;
    ::chmod(folder.c_str(), 0700);
    crypto_secretbox_keygen(key);
    std::string path = KeyPath();
    // O_EXCL: a key made meanwhile by another process wins, and is read back.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == EEXIST && ReadKey(key);
    bool ok = ::write(fd, key, crypto_secretbox_KEYBYTES) == static_cast<ssize_t>(crypto_secretbox_KEYBYTES);
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    // A partly written file would block every later attempt to create the key, so it is removed.
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool Init() {
    // sodium_init returns 1 when already initialised, so only a negative value is a failure. The
    // static runs it once, even with several threads.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

}  // namespace

bool ProtectString(const std::string& clear, std::string& sealed) {
    sealed.clear();
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!Init() || !GetKey(key, true)) return false;
    // Layout: 24 bytes nonce, 16 bytes tag, then the encrypted text. A 5-byte text makes 45 bytes,
    // 60 base64 characters, and 63 with the prefix.
    std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + clear.size());
    unsigned char* nonce = box.data();
    // A new nonce for each call, as one must not repeat under the same key; equal texts therefore
    // get different sealed forms.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(clear.data()), clear.size(), nonce, key);
    sodium_memzero(key, sizeof key);
    std::string b64(sodium_base64_encoded_len(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), box.data(), box.size(), sodium_base64_VARIANT_ORIGINAL);
    // The encoded length counts a terminating zero, which is cut off here.
    b64.resize(std::strlen(b64.c_str()));
    sealed = kPrefix + b64;
    return true;
}

bool IsSealedString(const std::string& text) { return text.compare(0, std::strlen(kPrefix), kPrefix) == 0; }

bool UnprotectString(const std::string& sealed, std::string& clear) {
    // Wiped first because clear() leaves the old bytes in the buffer. The two arguments must be
    // different strings, since this happens before sealed is read.
    WipeString(clear);
    clear.clear();
    if (!Init() || sealed.compare(0, std::strlen(kPrefix), kPrefix) != 0) return false;
    std::string b64 = sealed.substr(std::strlen(kPrefix));
    std::vector<unsigned char> box(b64.size());
    size_t len = 0;
    if (sodium_base642bin(box.data(), box.size(), b64.c_str(), b64.size(), nullptr, &len, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    // Keeps the subtraction below from wrapping around. Exactly 40 bytes is valid and stands for
    // an empty text.
    if (len < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!GetKey(key, false)) return false;
    size_t clearLen = len - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
    std::string out(clearLen, '\0');
    int r = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                                       box.data() + crypto_secretbox_NONCEBYTES,
                                       len - crypto_secretbox_NONCEBYTES, box.data(), key);
    sodium_memzero(key, sizeof key);
    // The tag did not match, so clear stays empty.
    if (r != 0) return false;
    clear = std::move(out);
    return true;
}

void WipeString(std::string& s) {
    // sodium_memzero is not optimised away as a plain memset could be. The string keeps its
    // length, now filled with zeros.
    if (!s.empty()) sodium_memzero(s.data(), s.size());
}
