// The decrypted text of a save file: whatever entries a text gives survive being written as a
// save file and read back, byte for byte; a file whose text the store's check refuses (a line that
// is no entry, a repeated key, no final line feed) is refused as damaged, never loaded.
#include "engine/scene/ProjectSettings.h"
#include "fuzz/FuzzSupport.h"
#include "util/SaveCrypto.h"
#include "util/SaveFile.h"

namespace {

std::string g_key;

std::string Printable(const KestrelLib::SaveEntries& entries) {
    std::string out;
    for (const auto& [k, v] : entries) out += "[" + k + "]=[" + v + "] ";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    strike::fuzz::InitContent();
    g_key = KestrelLib::SaveFile::ConfiguredKey();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace strike::fuzz;
    using KestrelLib::SaveFile;
    const std::string_view text = Text(data, size);
    KestrelLib::SaveEntries parsed;
    SaveFile::ParsePlaintext(text, parsed);
    KestrelLib::SaveEntries reparsed;
    SaveFile::ParsePlaintext(SaveFile::BuildPlaintext(parsed), reparsed);
    Require(reparsed == parsed, "entries survive being written as text and read back", Printable(parsed));
    if (!SaveFile::IsValidUtf8(text)) return 0;  // such a text is refused when read from a file

    // The whole way: encrypted into a file by the store's own writer, read back.
    const std::string path = ScratchFolder() + "/where.bytes";
    std::string iv, payload;
    Require(KestrelLib::SaveCrypto::EncryptAesBase64(g_key, text, iv, payload), "any text can be encrypted");
    std::string file;
    auto appendLength = [&file](size_t n) {
        for (int i = 0; i < 4; ++i) file += static_cast<char>((n >> (8 * i)) & 0xFF);
    };
    appendLength(iv.size());
    file += iv;
    appendLength(payload.size());
    file += payload;
    WriteFile(path, file);
    KestrelLib::SaveEntries loaded;
    const auto result = SaveFile::Read(path, g_key, loaded);
    // The reader drops NUL bytes at either end of the decrypted text (padding), then checks it.
    std::string_view stored = text;
    while (!stored.empty() && stored.front() == '\0') stored.remove_prefix(1);
    while (!stored.empty() && stored.back() == '\0') stored.remove_suffix(1);
    if (const std::string fault = SaveFile::CheckPlaintext(stored); !fault.empty()) {
        Require(!result.ok(), "a text the store's check refuses is not loaded", fault);
        return 0;
    }
    Require(result.ok(), "a UTF-8 text in a well-formed file loads", result.detail);
    std::string error;
    Require(SaveFile::Write(path, g_key, loaded, error), "loaded entries can be written", error);
    KestrelLib::SaveEntries again;
    Require(SaveFile::Read(path, g_key, again).ok() && again == loaded,
            "a loaded save survives a write and a read unchanged", Printable(loaded));
    return 0;
}
