/*
 * Encrypts and decrypts byte buffers with AES, wraps the results in Base64 and computes a keyed
 * code over any data, using Mbed TLS. Both cipher directions meet in RunCipher, which checks the
 * key and IV sizes and owns the library context; the Base64 variants only convert around the raw
 * ones. The integrity code is a separate path that callers apply themselves to the bytes they want
 * covered. No state is kept between calls.
 */
#include "util/SaveCrypto.h"

#include <mbedtls/base64.h>
#include <mbedtls/cipher.h>
#include <mbedtls/hkdf.h>
#include <mbedtls/md.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace KestrelLib {
namespace {

// Frees the cipher state on each way out of RunCipher. Copying is deleted because two copies would
// free the same internal allocations.
struct CipherContext {
    CipherContext() { mbedtls_cipher_init(&ctx); }
    ~CipherContext() { mbedtls_cipher_free(&ctx); }
    CipherContext(const CipherContext&) = delete;
    CipherContext& operator=(const CipherContext&) = delete;
    mbedtls_cipher_context_t ctx;
};

const unsigned char* AsBytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// One pass of AES-128-CBC with PKCS#7 padding (the cipher layer's default for CBC); `out` is
// sized to the bytes produced. A wrong key or damaged text shows as a padding error.
bool RunCipher(bool encrypt, std::string_view key, std::string_view iv, const Bytes& in, Bytes& out) {
    // The library takes the key as a bare pointer and reads 16 bytes whatever the view's length,
    // so a shorter view must stop here.
    if (key.size() != SaveCrypto::KEY_SIZE || iv.size() != SaveCrypto::IV_SIZE) return false;
    if (in.size() > static_cast<size_t>(INT_MAX) - 2 * 16) return false;
    const mbedtls_cipher_info_t* info = mbedtls_cipher_info_from_type(MBEDTLS_CIPHER_AES_128_CBC);
    CipherContext c;
    if (!info || mbedtls_cipher_setup(&c.ctx, info) != 0) return false;
    if (mbedtls_cipher_setkey(&c.ctx, AsBytes(key), 128, encrypt ? MBEDTLS_ENCRYPT : MBEDTLS_DECRYPT) != 0) return false;
    // Padding adds 1 to 16 bytes, so 20 bytes encrypt to 32 and 32 to 48; 16 spare bytes cover the
    // worst case. `in` and `out` must be different vectors, since `out` is overwritten before `in`
    // is read.
    out.assign(in.size() + 16, 0);
    size_t written = 0;
    if (mbedtls_cipher_crypt(&c.ctx, AsBytes(iv), iv.size(), in.data(), in.size(), out.data(), &written) != 0) {
        out.clear();
        return false;
    }
    out.resize(written);
    return true;
}

}  // namespace

std::string SaveCrypto::CreatePassword(int count) {
    // Rejection sampling keeps the choice uniform: 248 = 4 x 62 byte values map evenly.
    constexpr unsigned LIMIT = 256 - 256 % PASSWORD_CHARS.size();
    std::string out;
    if (count <= 0) return out;
    out.reserve(static_cast<size_t>(count));
    unsigned char pool[64];
    while (out.size() < static_cast<size_t>(count)) {
        // Characters gathered so far are dropped, so the caller gets `count` characters or none.
        if (getentropy(pool, sizeof pool) != 0) return {};
        for (unsigned char b : pool) {
            // Without this skip the 8 values from 248 to 255 would favour the first 8 characters.
            // 247 is still used: 247 % 62 = 61, the last character.
            if (b >= LIMIT) continue;
            out += PASSWORD_CHARS[b % PASSWORD_CHARS.size()];
            if (out.size() == static_cast<size_t>(count)) break;
        }
    }
    return out;
}

bool SaveCrypto::EncryptAes(std::string_view key, const Bytes& src, std::string& iv, Bytes& dst) {
    std::string fresh = CreatePassword(static_cast<int>(IV_SIZE));
    if (fresh.size() != IV_SIZE) return false;
    if (!RunCipher(true, key, fresh, src, dst)) return false;
    // Assigned last, so a failed call leaves the caller's IV as it was.
    iv = std::move(fresh);
    return true;
}

bool SaveCrypto::DecryptAes(std::string_view key, const Bytes& src, std::string_view iv, Bytes& dst) {
    if (src.empty() || src.size() % 16 != 0) return false;
    Bytes plain;
    if (!RunCipher(false, key, iv, src, plain)) return false;
    // The padded length is kept: 32 bytes of ciphertext holding 20 bytes of text give those 20
    // bytes and 12 zeros, which DecryptAesBase64 strips again.
    dst.assign(src.size(), 0);
    std::copy(plain.begin(), plain.end(), dst.begin());
    return true;
}

bool SaveCrypto::EncryptAesBase64(std::string_view key, std::string_view text, std::string& iv, std::string& base64) {
    Bytes src(text.begin(), text.end());
    Bytes cipher;
    if (!EncryptAes(key, src, iv, cipher)) return false;
    base64 = Base64Encode(cipher);
    return true;
}

bool SaveCrypto::DecryptAesBase64(std::string_view key, std::string_view base64, std::string_view iv,
                                  std::string& text) {
    Bytes cipher;
    if (!Base64Decode(base64, cipher)) return false;
    Bytes plain;
    if (!DecryptAes(key, cipher, iv, plain)) return false;
    size_t begin = 0;
    size_t end = plain.size();
    while (begin < end && plain[begin] == 0) ++begin;
    while (end > begin && plain[end - 1] == 0) --end;
    text.assign(reinterpret_cast<const char*>(plain.data()) + begin, end - begin);
    return true;
}

Bytes SaveCrypto::IntegrityCode(std::string_view key, std::string_view data) {
    // Part of the key derivation: another text here gives another key, and codes already stored in
    // files would stop matching.
    static constexpr std::string_view INFO = "save file integrity";
    const mbedtls_md_info_t* sha256 = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    if (!sha256 || key.empty()) return {};
    unsigned char macKey[32];
    if (mbedtls_hkdf(sha256, nullptr, 0, AsBytes(key), key.size(), AsBytes(INFO), INFO.size(), macKey, sizeof macKey) != 0)
        return {};
    Bytes code(MAC_SIZE, 0);
    const int rc = mbedtls_md_hmac(sha256, macKey, sizeof macKey, AsBytes(data), data.size(), code.data());
    std::fill(std::begin(macKey), std::end(macKey), 0);
    if (rc != 0) return {};
    return code;
}

bool SaveCrypto::CheckIntegrityCode(std::string_view key, std::string_view data, std::string_view code) {
    const Bytes expected = IntegrityCode(key, data);
    // A failed computation yields an empty code; this check keeps it from matching an empty
    // `code`.
    if (expected.size() != MAC_SIZE || code.size() != MAC_SIZE) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < MAC_SIZE; ++i) difference |= static_cast<unsigned char>(expected[i] ^ static_cast<unsigned char>(code[i]));
    return difference == 0;
}

std::string SaveCrypto::Base64Encode(const Bytes& bytes) {
    if (bytes.empty()) return {};
    if (bytes.size() > static_cast<size_t>(INT_MAX) / 4 * 3 - 3) return {};
    // The encoder writes a terminating NUL after the 4 * ceil(n / 3) characters.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    // For 20 bytes the buffer holds 4 * 7 + 1 = 29 characters; `n` comes back as 28, and the
    // resize drops the NUL.
    size_t n = 0;
    if (mbedtls_base64_encode(reinterpret_cast<unsigned char*>(out.data()), out.size(), &n, bytes.data(), bytes.size()) != 0)
        return {};
    out.resize(n);
    return out;
}

bool SaveCrypto::Base64Decode(std::string_view text, Bytes& out) {
    out.clear();
    if (text.empty()) return true;
    if (text.size() % 4 != 0 || text.size() > static_cast<size_t>(INT_MAX)) return false;
    // Only the last two places may hold "=". "Zg==" counts 2 and checks "Zg"; in "Z===" or "ab=c"
    // a "=" is left inside the checked part and fails.
    size_t padding = 0;
    if (text.back() == '=') ++padding;
    if (text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    for (size_t i = 0; i < text.size() - padding; ++i)
        if (!IsBase64Char(text[i])) return false;
    // The strict check above already rejected white space and line breaks, which the decoder
    // would otherwise skip in its own way.
    out.assign(text.size() / 4 * 3, 0);
    size_t n = 0;
    if (mbedtls_base64_decode(out.data(), out.size(), &n, AsBytes(text), text.size()) != 0) {
        out.clear();
        return false;
    }
    out.resize(n);
    return true;
}

}  // namespace KestrelLib
