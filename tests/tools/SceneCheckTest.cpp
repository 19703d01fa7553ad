// scenecheck against copies of the shipped content, each with one fault the game would meet at
// run time: the tool must fail and name the file.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/util/SaveTestSupport.h"

namespace strike::test {
namespace {

namespace fs = std::filesystem;

// One way to break a copy of the content: apply changes files below the folder it is given, and
// message is looked for anywhere in the tool's output.
struct Fault {
    const char* name;
    std::function<void(const fs::path& content)> apply;
    const char* message;  ///< a fragment of the problem line
};

// Rewrites the file whole with the text after its last byte. Callers begin theirs with a newline,
// so the new entry gets its own line whether or not the file ends with one.
void Append(const fs::path& file, const std::string& text) {
    WriteBytes(file.string(), ReadBytes(file.string()) + text);
}

// Changes the first match only. The assertion catches content whose wording has moved on, where
// the fault would otherwise silently not be applied; it leaves this helper but not the test, which
// goes on with the file unchanged.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = ReadBytes(file.string());
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    WriteBytes(file.string(), text);
}

int RunSceneCheck(const fs::path& content, std::string& output) {
    const std::string command = std::string(SCENECHECK_BINARY) + " " + content.string() + " 2>&1";
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    char buffer[512];
    size_t n = 0;
    // The pipe is read to its end before pclose: closing it early would lose text and could end
    // the tool by SIGPIPE, which would change its status.
    output.clear();
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) output.append(buffer, n);
    const int status = ::pclose(p);
    // pclose gives a wait status, not an exit code. A run ended by a signal becomes -1, which
    // cannot be taken for the exit code 1 the test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SceneCheck, FindsAFaultInEveryContentKindTheGameLoads) {
    // The texts to replace must match the content byte for byte, spaces included. The FIFO and
    // device entries need the tool to look at the file type first: a FIFO without a writer blocks
    // its reader, and /dev/zero never ends.
    const Fault faults[] = {
        {"clip of negative length", [](const fs::path& c) { Replace(c / "anim/clips/Dance0.json", "\"length\": 1.0", "\"length\": -1"); },
         "anim/clips/Dance0.json: length"},
        {"controller state without a clip",
         [](const fs::path& c) { Replace(c / "anim/Humanoid.controller.json", "\"name\": \"Dance0\", \"clip\": \"Dance0\"", "\"name\": \"Dance0\", \"clip\": \"NoSuchClip\""); },
         "anim/Humanoid.controller.json"},
        {"text key twice", [](const fs::path& c) { Append(c / "resources/Text/TextQMV07_English.txt", "\nTwice,a\nTwice,b\n"); },
         "TextQMV07_English.txt: the key \"Twice\" occurs twice"},
        {"text key in one language only", [](const fs::path& c) { Append(c / "resources/Text/TextQMV07_Japanese.txt", "\nOnlyHere,x\n"); },
         "TextQMV07_English.txt: has no entry \"OnlyHere\""},
        {"text key in the other language only", [](const fs::path& c) { Append(c / "resources/Text/TextQMV07_English.txt", "\nOnlyThere,x\n"); },
         "TextQMV07_Japanese.txt: has no entry \"OnlyThere\""},
        {"shader the program uses", [](const fs::path& c) { fs::remove(c / "shaders/Particles/Alpha.frag"); }, "shaders/Particles/Alpha"},
        {"material's shader", [](const fs::path& c) { fs::remove(c / "shaders/Custom/DashLine.vert"); }, "materials/AimLine.json"},
        {"texture a scene names", [](const fs::path& c) { fs::remove(c / "textures/hand.png"); }, "textures/hand.png"},
        {"material a scene names", [](const fs::path& c) { fs::remove(c / "materials/Sparks.json"); }, "materials/Sparks.json"},
        {"sound that is no sound", [](const fs::path& c) {
             fs::create_directories(c / "sounds");
             WriteBytes((c / "sounds/kick.wav").string(), "not a wave file");
         }, "kick.wav: not a WAV file"},
        {"solution with a wrong type", [](const fs::path& c) { Replace(c / "solutions/Stage_00.json", "\"solved\": true", "\"solved\": \"yes\""); },
         "Stage_00.json: solved: expected true or false"},
        {"solution event with a wrong type", [](const fs::path& c) { Replace(c / "solutions/Stage_01.json", "\"x\":360.0", "\"x\":\"360\""); },
         "Stage_01.json: event 0.x"},
        {"hierarchy 20000 levels deep", [](const fs::path& c) {
             std::string nested = "{\"name\": \"Leaf\"}";
             for (int i = 0; i < 20000; ++i) nested = "{\"name\": \"N\", \"children\": [" + nested + "]}";
             WriteBytes((c / "templates/Deep.json").string(), "{\"objects\": [" + nested + "]}");
         }, "templates/Deep.json:1:"},
        {"hierarchy past the depth limit", [](const fs::path& c) {
             // 81 objects inside one another exceed the limit of 64, while the JSON nests only 3 +
             // 2 * 80 = 163 deep, below 256, so it is the object limit that is met.
             std::string nested = "{\"name\": \"Leaf\"}";
             for (int i = 0; i < 80; ++i) nested = "{\"name\": \"N\", \"children\": [" + nested + "]}";
             WriteBytes((c / "templates/Deep.json").string(), "{\"objects\": [" + nested + "]}");
         }, "objects nest deeper than 64 levels"},
        {"JSON 100000 arrays deep", [](const fs::path& c) {
             WriteBytes((c / "anim/clips/Deep.json").string(), std::string(100000, '[') + std::string(100000, ']'));
         }, "Deep.json:1:257: JSON nests deeper than 256"},
        {"template that is a FIFO", [](const fs::path& c) { ASSERT_EQ(::mkfifo((c / "templates/Pipe.json").c_str(), 0600), 0); },
         "templates/Pipe.json: a FIFO"},
        {"sound that is a device", [](const fs::path& c) { fs::create_symlink("/dev/zero", c / "sounds/zero.wav"); }, "zero.wav: a device"},
        {"text table far too large", [](const fs::path& c) {
             // 65 * 1024 * 1024 is the 68157440 of the message, so the two change together. The
             // added bytes are zeros.
             fs::resize_file(c / "resources/Text/TextQMV07_English.txt", 65 * 1024 * 1024);
         }, "TextQMV07_English.txt: 68157440 bytes or more, larger than"},
        // What only the game's own set-up of a stage meets: the checker plays it.
        {"stage on a pitch that does not exist", [](const fs::path& c) { Replace(c / "scenes/Stage_00.json", "{\n \"comment\"", "{\n \"field\": 2, \"comment\""); },
         "Stage_00.json (set up as stage 0): "},
        {"stage naming its pitch by a string", [](const fs::path& c) { Replace(c / "scenes/Stage_03.json", "{\n \"comment\"", "{\n \"field\": \"1\", \"comment\""); },
         "scenes/Stage_03.json: field \"field\": expected a pitch number from 0 to 99, found \"1\""},
        {"stage without attackers", [](const fs::path& c) { Replace(c / "scenes/Stage_00.json", "\"m_playerList\": [\"Attackers/A1\", \"Attackers/A2\"]", "\"m_playerList\": []"); },
         "the stage needs at least one attacker"},
        {"template named only by a component field", [](const fs::path& c) { fs::remove(c / "templates/HitEffect.json"); },
         "Ball.m_hitEffectTemplate: no template templates/HitEffect.json"},
        {"no first scene", [](const fs::path& c) { Replace(c / "project.json", "\"firstScene\": \"Logo\"", "\"firstScene\": \"\""); },
         "project.json: the first scene: the game ends at once with exit code 1"},
        {"scene list entry that loops", [](const fs::path& c) {
             // The old file goes first, as create_symlink fails on a name in use. The link's
             // relative target is its own name in the same folder, so following it never reaches a
             // file.
             fs::remove(c / "scenes/Title.json");
             fs::create_symlink("Title.json", c / "scenes/Title.json");
         }, "\"Title\" has no file scenes/Title.json"},
    };
    for (const Fault& fault : faults) {
        // A new copy for each fault keeps one fault from showing up in the next one's output, and
        // leaves the shipped content as it is.
        TempFolder folder;
        const fs::path content = fs::path(folder.path()) / "content";
        fs::copy(STRIKE_CONTENT_DIR, content, fs::copy_options::recursive);
        fault.apply(content);
        std::string output;
        // Exit code 1 alone could come from some other problem, so the message is checked as well.
        // EXPECT lets the remaining faults run after a miss.
        EXPECT_EQ(RunSceneCheck(content, output), 1) << fault.name << "\n" << output;
        EXPECT_NE(output.find(fault.message), std::string::npos) << fault.name << "\n" << output;
    }
}

}  // namespace
}  // namespace strike::test
