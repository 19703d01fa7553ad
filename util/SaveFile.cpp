#include "util/SaveFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/scene/ProjectSettings.h"
#include "util/SaveCrypto.h"

namespace KestrelLib {
namespace {

namespace fs = std::filesystem;

std::int32_t ReadInt32(const std::vector<char>& data, size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(data[at + static_cast<size_t>(i)]);
    return static_cast<std::int32_t>(v);
}

void AppendInt32(std::string& out, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

// Overlong forms and surrogates are not rejected: only the shape of the sequences matters here.
bool SaveFile::IsValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        if (b < 0x80) extra = 0;
        else if (b >= 0xC2 && b < 0xE0) extra = 1;
        else if ((b & 0xF0) == 0xE0) extra = 2;
        else if (b >= 0xF0 && b < 0xF5) extra = 3;
        else return false;
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

bool SaveFile::IsStorableKey(std::string_view key) {
    return key.find_first_of("=\n") == std::string_view::npos && IsValidUtf8(key);
}

bool SaveFile::IsStorableValue(std::string_view value) {
    return value.find('\n') == std::string_view::npos && IsValidUtf8(value);
}

namespace {

SaveLoadResult Fail(SaveLoadStatus status, std::string detail) { return {status, std::move(detail)}; }

// Writes all bytes to `path`, flushes them to the disk and closes the file.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = ok && std::fflush(f) == 0;
    ok = ok && ::fsync(::fileno(f)) == 0;
    const int savedErrno = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) error = "cannot write " + path + ": " + std::strerror(savedErrno ? savedErrno : errno);
    return ok;
}

}  // namespace

std::string SaveFile::ConfiguredKey() {
    if (const char* env = std::getenv(KEY_ENVIRONMENT_VARIABLE); env && *env) return env;
    return engine::ProjectSettings::Current().GetString(KEY_SETTING);
}

std::string SaveFile::CheckKey(std::string_view key) {
    if (key.empty())
        return std::string("no save key is configured (project setting \"") + KEY_SETTING + "\" or environment variable " +
               KEY_ENVIRONMENT_VARIABLE + ")";
    if (key.size() != SaveCrypto::KEY_SIZE)
        return "the configured save key is " + std::to_string(key.size()) + " bytes long; it must be " +
               std::to_string(SaveCrypto::KEY_SIZE);
    return {};
}

SaveLoadResult SaveFile::Read(const std::string& path, std::string_view key, SaveEntries& out) {
    out.clear();
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) return Fail(SaveLoadStatus::Missing, path + ": no such file");
    if (!fs::is_regular_file(st)) return Fail(SaveLoadStatus::Unreadable, path + ": not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return Fail(SaveLoadStatus::Unreadable, path + ": " + ec.message());
    if (size > static_cast<std::uintmax_t>(MAX_FILE_SIZE))
        return Fail(SaveLoadStatus::Damaged, path + ": " + std::to_string(size) + " bytes, far larger than a save file");
    if (size < 8) return Fail(SaveLoadStatus::Damaged, path + ": " + std::to_string(size) + " bytes, shorter than the two length fields");

    std::vector<char> data(static_cast<size_t>(size));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Fail(SaveLoadStatus::Unreadable, path + ": " + std::strerror(errno));
    const size_t got = std::fread(data.data(), 1, data.size(), f);
    std::fclose(f);
    if (got != data.size()) return Fail(SaveLoadStatus::Unreadable, path + ": read " + std::to_string(got) + " of " + std::to_string(size) + " bytes");

    const auto total = static_cast<std::int64_t>(size);
    const std::int32_t ivLength = ReadInt32(data, 0);
    if (ivLength < 0 || ivLength > total - 8)
        return Fail(SaveLoadStatus::Damaged, path + ": IV length " + std::to_string(ivLength) + " does not fit a file of " + std::to_string(total) + " bytes");
    const auto ivEnd = static_cast<size_t>(4 + ivLength);
    const std::int32_t payloadLength = ReadInt32(data, ivEnd);
    if (payloadLength < 0 || payloadLength > total - 8 - ivLength)
        return Fail(SaveLoadStatus::Damaged, path + ": payload length " + std::to_string(payloadLength) + " does not fit a file of " + std::to_string(total) + " bytes");

    const std::string_view iv(data.data() + 4, static_cast<size_t>(ivLength));
    const std::string_view payload(data.data() + ivEnd + 4, static_cast<size_t>(payloadLength));
    if (iv.size() != SaveCrypto::IV_SIZE || !IsValidUtf8(iv))
        return Fail(SaveLoadStatus::Damaged, path + ": the IV text is " + std::to_string(iv.size()) + " bytes, expected " + std::to_string(SaveCrypto::IV_SIZE));
    Bytes cipher;
    if (!SaveCrypto::Base64Decode(payload, cipher)) return Fail(SaveLoadStatus::Damaged, path + ": the payload is not Base64 text");
    if (cipher.empty() || cipher.size() % 16 != 0)
        return Fail(SaveLoadStatus::Damaged, path + ": the ciphertext is " + std::to_string(cipher.size()) + " bytes, not whole cipher blocks");
    if (std::string why = CheckKey(key); !why.empty()) return Fail(SaveLoadStatus::NoKey, why);
    std::string text;
    if (!SaveCrypto::DecryptAesBase64(key, payload, iv, text) || !IsValidUtf8(text))
        return Fail(SaveLoadStatus::Undecryptable, path + ": cannot be decrypted with the configured key (written with another key, or damaged)");
    ParsePlaintext(text, out);
    return {};
}

bool SaveFile::Write(const std::string& path, std::string_view key, const SaveEntries& entries, std::string& error) {
    if (std::string why = CheckKey(key); !why.empty()) {
        error = why;
        return false;
    }
    std::string iv, payload;
    if (!SaveCrypto::EncryptAesBase64(key, BuildPlaintext(entries), iv, payload)) {
        error = "encryption failed";
        return false;
    }
    if (payload.size() > static_cast<size_t>(MAX_FILE_SIZE)) {
        error = "the data is too large for a save file";
        return false;
    }
    std::string bytes;
    bytes.reserve(8 + iv.size() + payload.size());
    AppendInt32(bytes, static_cast<std::int32_t>(iv.size()));
    bytes += iv;
    AppendInt32(bytes, static_cast<std::int32_t>(payload.size()));
    bytes += payload;

    const std::string temp = TempPath(path);
    std::error_code ec;
    if (!WriteWholeFile(temp, bytes, error)) {
        fs::remove(temp, ec);
        return false;
    }
    if (auto& hook = BeforeCommitHook(); hook && !hook(temp)) {
        error = "the save was interrupted before " + temp + " replaced " + path;
        return false;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        error = "cannot rename " + temp + " to " + path + ": " + ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

std::string SaveFile::BuildPlaintext(const SaveEntries& entries) {
    std::string text;
    for (const auto& [k, v] : entries) {
        text += k;
        text += '=';
        text += v;
        text += '\n';
    }
    return text;
}

void SaveFile::ParsePlaintext(std::string_view text, SaveEntries& out) {
    out.clear();
    while (!text.empty()) {
        const size_t lineEnd = text.find('\n');
        const std::string_view line = text.substr(0, lineEnd);
        text = lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        out.insert_or_assign(std::string(line.substr(0, eq)), std::string(line.substr(eq + 1)));
    }
}

std::function<bool(const std::string&)>& SaveFile::BeforeCommitHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

}  // namespace KestrelLib
