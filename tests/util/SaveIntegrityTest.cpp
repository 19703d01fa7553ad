// The save file's integrity trailer: any changed bit is found, the damaged file is kept aside, files
// written before the trailer existed still load and gain it at the next save.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/util/SaveStoreFixture.h"
#include "util/SaveCrypto.h"

using KestrelLib::SaveLoadStatus;

namespace strike::test {
namespace {

const SaveEntries PROGRESS{{"DVK", "2020/09/07"}, {"progress.stars.0", "3"}, {"progress.unlocked", "2"}};

// Where each part of a written file lies: 4 bytes IV length, the IV, 4 bytes payload length, the
// payload, then the trailer (tag and code).
struct Region {
    const char* name;
    size_t begin;
    size_t end;
};

std::vector<Region> RegionsOf(const std::string& file) {
    std::string iv, payload;
    SplitSaveFile(file, iv, payload);
    const size_t payloadAt = 8 + iv.size();
    const size_t trailerAt = payloadAt + payload.size();
    return {{"IvLength", 0, 4},
            {"Iv", 4, 4 + iv.size()},
            {"PayloadLength", 4 + iv.size(), payloadAt},
            {"Payload", payloadAt, trailerAt},
            {"TrailerTag", trailerAt, trailerAt + SaveFile::INTEGRITY_TAG.size()},
            {"TrailerCode", trailerAt + SaveFile::INTEGRITY_TAG.size(), file.size()}};
}

TEST(SaveIntegrity, AWrittenFileEndsInTheTrailerAndEveryFlippedBitIsRefused) {
    TempFolder folder;
    SaveKeyScope keys(TEST_KEY);
    const std::string path = folder.File("where.bytes");
    std::string error;
    ASSERT_TRUE(SaveFile::Write(path, TEST_KEY, PROGRESS, error)) << error;
    const std::string good = ReadBytes(path);
    const auto regions = RegionsOf(good);
    ASSERT_EQ(regions.back().end - regions.back().begin, KestrelLib::SaveCrypto::MAC_SIZE);
    ASSERT_EQ(good.substr(regions[4].begin, 4), SaveFile::INTEGRITY_TAG);

    // Every single-bit change anywhere in the file, region by region.
    for (const Region& region : regions) {
        int accepted = 0;
        for (size_t at = region.begin; at < region.end; ++at)
            for (int bit = 0; bit < 8; ++bit) {
                std::string bytes = good;
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
                WriteBytes(path, bytes);
                SaveEntries out;
                const auto result = SaveFile::Read(path, TEST_KEY, out);
                if (result.ok()) ++accepted;
                EXPECT_TRUE(out.empty());
            }
        EXPECT_EQ(accepted, 0) << region.name;
    }
    // A trailer cut short, or one byte too many.
    for (const std::string& bytes : {good.substr(0, good.size() - 1), good + "x"}) {
        WriteBytes(path, bytes);
        SaveEntries out;
        EXPECT_EQ(SaveFile::Read(path, TEST_KEY, out).status, SaveLoadStatus::Damaged);
    }
}

struct RegionDamage {
    const char* region;
    size_t regionIndex;
};

class DamagedRegionTest : public SaveStoreTest, public ::testing::WithParamInterface<RegionDamage> {};

// The store keeps a file damaged in any region aside and starts fresh, and says so.
TEST_P(DamagedRegionTest, TheStoreKeepsTheFileAsideAndSaysSo) {
    WriteFile(PROGRESS);
    std::string bytes = ReadBytes(SavePath());
    const Region region = RegionsOf(bytes)[GetParam().regionIndex];
    // The lowest bit of the region's first byte: in the IV this is the flip that changed the
    // decrypted data version of a file without a trailer, and so erased it.
    bytes[region.begin] = static_cast<char>(bytes[region.begin] ^ 1);
    WriteBytes(SavePath(), bytes);

    engine::LogCapture log;
    LocalSaveData* store = CreateStore();
    EXPECT_EQ(store->entries(), VERSION_ONLY);
    EXPECT_EQ(ReadBytes(SaveFile::BadPath(SavePath())), bytes) << "the damaged file is kept whole";
    EXPECT_TRUE(log.Contains("where.bytes.bad", engine::LogLevel::Warning));
}

INSTANTIATE_TEST_SUITE_P(EachRegion, DamagedRegionTest,
                         ::testing::Values(RegionDamage{"IvLength", 0}, RegionDamage{"Iv", 1},
                                           RegionDamage{"PayloadLength", 2}, RegionDamage{"Payload", 3},
                                           RegionDamage{"TrailerTag", 4}, RegionDamage{"TrailerCode", 5}),
                         [](const auto& info) { return std::string(info.param.region); });

TEST_F(SaveStoreTest, AFileWithoutTheTrailerLoadsAndIsWrittenWithItAtTheNextSavePoint) {
    std::string iv, payload;
    ASSERT_TRUE(KestrelLib::SaveCrypto::EncryptAesBase64(TEST_KEY, SaveFile::BuildPlaintext(PROGRESS), iv, payload));
    WriteBytes(SavePath(), RawSaveFile(16, iv, static_cast<std::int32_t>(payload.size()), payload));
    SaveEntries direct;
    const auto read = SaveFile::Read(SavePath(), TEST_KEY, direct);
    ASSERT_TRUE(read.ok()) << read.detail;
    EXPECT_FALSE(read.sealed);

    LocalSaveData* store = CreateStore();
    EXPECT_EQ(store->entries(), PROGRESS);
    m_engine->NotifyFocus(false);
    const auto again = SaveFile::Read(SavePath(), TEST_KEY, direct);
    EXPECT_TRUE(again.sealed) << "rewritten with the trailer";
    EXPECT_EQ(direct, PROGRESS);
}

// Without a trailer, the decrypted text is all there is to judge: it must be lines as a write makes them.
TEST(SaveIntegrity, ADecryptedTextOfAnotherShapeIsDamage) {
    TempFolder folder;
    const std::string path = folder.File("where.bytes");
    const std::pair<std::string, bool> texts[] = {
        {"DVK=2020/09/07\nk=v\n", true},    {"", true},
        {"DVK=2020/09/07\nk=v", false},     // no line feed at the end
        {"DVK2020/09/07\nk=v\n", false},    // a line that is no entry
        {"DVK=2020/09/07\nk=1\nk=2\n", false},  // a key twice
    };
    for (const auto& [text, loads] : texts) {
        std::string iv, payload;
        ASSERT_TRUE(KestrelLib::SaveCrypto::EncryptAesBase64(TEST_KEY, text, iv, payload));
        WriteBytes(path, RawSaveFile(16, iv, static_cast<std::int32_t>(payload.size()), payload));
        SaveEntries out;
        const auto result = SaveFile::Read(path, TEST_KEY, out);
        EXPECT_EQ(result.ok(), loads) << text;
        if (!loads) {
            EXPECT_EQ(result.status, SaveLoadStatus::Damaged) << text;
        }
    }
}

}  // namespace
}  // namespace strike::test
