// SaveCrypto: the ciphers of the save file. AES-128 in CBC mode with PKCS#7 padding (Mbed TLS),
// standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks), IV texts of characters
// drawn uniformly from a 62-letter alphabet by the system's cryptographic random source, and the
// file's integrity code: HMAC-SHA256 under a key derived from the save key by HKDF-SHA256, so the
// cipher key itself is never used twice.
//
// Keys and IVs are texts whose UTF-8 bytes are used as they stand; both must be exactly 16 bytes.
// Every operation returns false on any failure and never throws; key bytes never reach the log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace KestrelLib {

using Bytes = std::vector<std::uint8_t>;

class SaveCrypto {
public:
    SaveCrypto() = delete;

    static constexpr size_t KEY_SIZE = 16;
    static constexpr size_t IV_SIZE = 16;
    static constexpr size_t MAC_SIZE = 32;
    static constexpr std::string_view PASSWORD_CHARS =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

    /// `count` characters, each chosen uniformly from PASSWORD_CHARS; empty if the random source fails.
    static std::string CreatePassword(int count);

    /// Encrypts `src` under `key` with a newly drawn 16-character IV text, returned in `iv`.
    static bool EncryptAes(std::string_view key, const Bytes& src, std::string& iv, Bytes& dst);
    /// Decrypts `src` under `key` and `iv` into a buffer as long as `src`: the plaintext, then zeros.
    /// False for a wrong key, damaged ciphertext, or a key or IV that is not 16 bytes.
    static bool DecryptAes(std::string_view key, const Bytes& src, std::string_view iv, Bytes& dst);

    /// UTF-8 bytes of `text`, encrypted (new IV in `iv`), as Base64 text.
    static bool EncryptAesBase64(std::string_view key, std::string_view text, std::string& iv, std::string& base64);
    /// Base64 text decoded and decrypted; NUL characters are removed from both ends of the result.
    static bool DecryptAesBase64(std::string_view key, std::string_view base64, std::string_view iv, std::string& text);

    /// HMAC-SHA256 of `data` under the integrity key derived from `key`; empty on failure.
    static Bytes IntegrityCode(std::string_view key, std::string_view data);
    /// Whether `code` is IntegrityCode(key, data), compared in constant time.
    static bool CheckIntegrityCode(std::string_view key, std::string_view data, std::string_view code);

    static std::string Base64Encode(const Bytes& bytes);
    /// Strict decoding: length a multiple of 4, only the standard alphabet, up to two "=" at the end.
    static bool Base64Decode(std::string_view text, Bytes& out);
};

}  // namespace KestrelLib
