/*
 * Turns text into an encrypted, authenticated form fit for storage, and back again. Seal and Open
 * both go through LoadKey, which reads the key file once and keeps its bytes in key_ for later
 * calls. Only Seal lets LoadKey make a key: a fresh key could open nothing that exists, so Open
 * never creates one. Failures come back as an empty optional; trouble with the key file is logged,
 * while text that does not open is refused silently.
 */
#include "engine/data/protected_values.h"

#include <sodium.h>
#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/base/log.h"
#include "engine/data/data_folder.h"

namespace engine {

namespace {

constexpr std::string_view kLogContext = "ProtectedValues";
constexpr std::string_view kPrefix = "s1:";
constexpr int kBase64 = sodium_base64_VARIANT_ORIGINAL;

// sodium_init gives 0 on the first start, 1 when the library already runs and -1 on failure, hence
// the test for >= 0. The attempt is made once; after a failure each call logs again and returns
// false.
bool InitSodium() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    if (!ready) {
        LogError("libsodium could not start; no value can be protected", kLogContext);
    }
    return ready;
}

// A key file that others may read is narrowed to its owner before it is used.
void KeepPrivate(const std::filesystem::path& path) {
    struct stat info {};
    // Mode 0644 leaves 044 under the mask, so chmod is called with 0600; a file that already is
    // 0600 leaves 0 and is not touched.
    if (::stat(path.c_str(), &info) == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
        LogWarning(std::string(ProtectedValues::kKeyFileName) +
                       " could be read by other users; it is now readable by its owner only",
                   kLogContext);
    }
}

} // namespace

// Keeps a reference, so the folder must outlive this object. No key is read before the first Seal
// or Open.
ProtectedValues::ProtectedValues(DataFolder& folder) : folder_(folder) {}

ProtectedValues::~ProtectedValues() {
    if (!key_.empty()) {
        sodium_memzero(key_.data(), key_.size());
    }
}

bool ProtectedValues::LoadKey(bool create) {
    if (!key_.empty()) {
        return true;
    }
    if (!InitSodium()) {
        return false;
    }
    if (std::optional<std::vector<std::uint8_t>> stored = folder_.ReadBytes(kKeyFileName)) {
        if (stored->size() == crypto_secretbox_KEYBYTES) {
            if (const std::optional<std::filesystem::path> path = folder_.Path(kKeyFileName)) {
                KeepPrivate(*path);
            }
            key_ = std::move(*stored);
            return true;
        }
        sodium_memzero(stored->data(), stored->size());
        LogError(std::string(kKeyFileName) +
                     " is not a key; the values it protected cannot be read any more",
                 kLogContext);
        // Open stops here and leaves the file where it is; only Seal, which needs a working key,
        // goes on to replace it.
        if (!create) {
            return false;
        }
        const std::optional<std::filesystem::path> path = folder_.Path(kKeyFileName);
        std::error_code error;
        if (path) {
            std::filesystem::rename(*path, path->string() + ".broken", error);
        }
        // Going on would write the new key over the old file, so a failed move ends the attempt.
        if (!path || error) {
            LogError("The broken key file could not be moved aside; nothing is protected",
                     kLogContext);
            return false;
        }
    }
    if (!create) {
        return false;
    }
    std::vector<std::uint8_t> key(crypto_secretbox_KEYBYTES);
    crypto_secretbox_keygen(key.data());
    // The key is stored before it reaches key_. The other way round, a failed write would let this
    // run seal values that no later run could open.
    if (!folder_.WritePrivateBytes(kKeyFileName, key)) {
        sodium_memzero(key.data(), key.size());
        LogError("No key could be stored; nothing is protected", kLogContext);
        return false;
    }
    key_ = std::move(key);
    return true;
}

std::optional<std::string> ProtectedValues::Seal(std::string_view plain) {
    if (!LoadKey(true)) {
        return std::nullopt;
    }
    // Layout: nonce, then authentication tag, then ciphertext. Five bytes of text make 24 + 16 + 5
    // = 45 bytes, which become 60 Base64 characters, or 63 with the prefix.
    std::vector<std::uint8_t> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                  plain.size());
    std::uint8_t* nonce = box.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    static const unsigned char kNothing = 0; // libsodium takes no null pointer, even for 0 bytes
    const unsigned char* message =
        plain.empty() ? &kNothing : reinterpret_cast<const unsigned char*>(plain.data());
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, message, plain.size(), nonce,
                          key_.data());
    std::string text(sodium_base64_ENCODED_LEN(box.size(), kBase64), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), kBase64);
    text.resize(text.size() - 1); // the terminating zero
    return std::string(kPrefix) + text;
}

std::optional<std::string> ProtectedValues::Open(std::string_view sealed) {
    if (sealed.substr(0, kPrefix.size()) != kPrefix || !LoadKey(false)) {
        return std::nullopt;
    }
    const std::string_view encoded = sealed.substr(kPrefix.size());
    if (encoded.empty()) {
        return std::nullopt;
    }
    // Base64 decodes to fewer bytes than it has characters, so the encoded length is always room
    // enough.
    std::vector<std::uint8_t> box(encoded.size());
    std::size_t length = 0;
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &length,
                          nullptr, kBase64) != 0 ||
        length < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
        return std::nullopt;
    }
    const std::uint8_t* nonce = box.data();
    const std::size_t cipherLength = length - crypto_secretbox_NONCEBYTES;
    // The inverse of Seal's sum: 45 decoded bytes give a cipherLength of 21 and 5 bytes of text.
    // The length check above keeps both subtractions from wrapping around.
    std::string plain(cipherLength - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLength, nonce,
                                   key_.data()) != 0) {
        return std::nullopt;
    }
    return plain;
}

} // namespace engine
