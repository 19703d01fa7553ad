#include "fuzz/JsonMutator.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonRead.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace strike::fuzz {
namespace {

using Json = nlohmann::json;
using Rng = std::minstd_rand;

// Number tokens that JSON can spell but the loaders' types cannot hold, and their neighbours.
const char* const RAW_NUMBERS[] = {"1e400", "-1e400", "1e-400", "1e39", "-3.5e38", "4294967297", "4294967296",
                                   "2147483648", "2147483647", "-2147483649", "9223372036854775808",
                                   "-9223372036854775809", "18446744073709551616", "-0", "0.0", "1e-45", "65536",
                                   "1000000000"};
const char* const ODD_TEXTS[] = {"NaN", "nan", "-nan", "inf", "-inf", "Infinity", "-Infinity", "1e999", "0x10",
                                 " 1", "1,5", "", "\xEF\xBF\xBD", "null", "true", "../../etc", "a/b/c", "//"};
// Field names the content uses, for inserted keys.
const char* const KEYS[] = {"objects", "components", "children", "type", "template", "overrides", "name",
                            "position", "rotation", "scale", "active", "layer", "events", "frame", "length",
                            "tracks", "keys", "states", "transitions", "parameters", "clip", "layers", "scenes",
                            "firstScene", "settings", "m_count", "m_lineCountMax"};
constexpr const char* RAW_MARKER = "@@strike-raw@@";
constexpr const char* DUP_MARKER = "@@strike-dup@@";
constexpr int MAX_COLLECT_DEPTH = 48;
// The deepest nesting the mutator builds or edits: the JSON library's writer recurses once per
// level, and far deeper documents overflow the stack (the loaders still get them: libFuzzer's own
// byte mutations and cross-overs may nest deeper).
constexpr size_t MAX_TREE_DEPTH = 1000;

size_t Pick(Rng& rng, size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); }

void Collect(Json& j, std::vector<Json*>& out, int depth) {
    out.push_back(&j);
    if (depth >= MAX_COLLECT_DEPTH || !j.is_structured()) return;
    for (auto& child : j) Collect(child, out, depth + 1);
}

Json OtherType(const Json& j, Rng& rng) {
    switch (Pick(rng, 11)) {
        case 0: return nullptr;
        case 1: return true;
        case 2: return 0;
        case 3: return -1;
        case 4: return 1.5;
        case 5: return j.is_string() ? Json(j.get<std::string>().size()) : Json("text");
        case 6: return Json::array();
        case 7: return Json::object();
        case 8: return Json::array({j});
        case 9: return Json{{"value", j}};
        default: return j.is_primitive() ? Json(j.dump()) : Json(j.size());
    }
}

Json Nest(Json inner, size_t depth, bool objects) {
    for (size_t i = 0; i < depth; ++i) inner = objects ? Json{{"a", std::move(inner)}} : Json::array({std::move(inner)});
    return inner;
}

std::string Quoted(const std::string& s) { return Json(s).dump(); }

void ReplaceFirst(std::string& text, const std::string& what, const std::string& with) {
    const size_t at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

std::string MutateJsonText(const std::string& text, unsigned int seed, size_t maxSize) {
    const size_t depth = engine::JsonRead::MeasureNesting(text, MAX_TREE_DEPTH).deepest;
    if (depth >= MAX_TREE_DEPTH) return {};
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return {};
    Rng rng(seed);
    std::vector<Json*> nodes;
    Collect(doc, nodes, 0);
    Json& node = *nodes[Pick(rng, nodes.size())];
    std::string raw, duplicateKey;
    switch (Pick(rng, 10)) {
        case 0: node = OtherType(node, rng); break;
        case 1:  // drop a key or an element
            if (node.is_object() && !node.empty()) {
                auto it = node.begin();
                std::advance(it, static_cast<long>(Pick(rng, node.size())));
                node.erase(it);
            } else if (node.is_array() && !node.empty()) {
                node.erase(node.begin() + static_cast<long>(Pick(rng, node.size())));
            } else {
                node = nullptr;
            }
            break;
        case 2:  // the same key twice in one object
            if (node.is_object() && !node.empty()) {
                auto it = node.begin();
                std::advance(it, static_cast<long>(Pick(rng, node.size())));
                duplicateKey = it.key();
                Json copy = Pick(rng, 2) ? OtherType(it.value(), rng) : it.value();
                node[DUP_MARKER] = std::move(copy);
            }
            break;
        case 3: {  // deep nesting, now and then very deep
            static const size_t DEPTHS[] = {2, 8, 40, 200, 900};
            node = Nest(node, std::min(DEPTHS[Pick(rng, std::size(DEPTHS))], MAX_TREE_DEPTH - depth), Pick(rng, 2) == 0);
            break;
        }
        case 4: raw = RAW_NUMBERS[Pick(rng, std::size(RAW_NUMBERS))]; node = RAW_MARKER; break;
        case 5: node = ODD_TEXTS[Pick(rng, std::size(ODD_TEXTS))]; break;
        case 6: node = Json(*nodes[Pick(rng, nodes.size())]); break;  // a copy of another subtree
        case 7:  // a key the content knows, or an unknown one
            if (node.is_object()) node[Pick(rng, 4) ? KEYS[Pick(rng, std::size(KEYS))] : "unknownKey"] = *nodes[Pick(rng, nodes.size())];
            else node = Json{{KEYS[Pick(rng, std::size(KEYS))], node}};
            break;
        case 8:  // many copies of an element
            if (node.is_array() && !node.empty()) {
                static const size_t COUNTS[] = {2, 10, 100, 3000};
                const Json element = node[Pick(rng, node.size())];
                // No more copies than the output can hold: a large element copied thousands of
                // times would take gigabytes before the size check.
                const size_t room = maxSize / (element.dump().size() + 1);
                for (size_t n = std::min(COUNTS[Pick(rng, std::size(COUNTS))], room); n > 0; --n) node.push_back(element);
            } else {
                node = Json::array({node, node});
            }
            break;
        default: {  // another text of the document in this place (a type name, a path, a key)
            std::vector<const Json*> texts;
            for (const Json* n : nodes)
                if (n->is_string()) texts.push_back(n);
            if (!texts.empty()) node = *texts[Pick(rng, texts.size())];
            else node = "";
            break;
        }
    }
    std::string out = doc.dump(Pick(rng, 2) ? -1 : 1);
    if (!raw.empty()) ReplaceFirst(out, Quoted(RAW_MARKER), raw);
    if (!duplicateKey.empty()) ReplaceFirst(out, Quoted(DUP_MARKER), Quoted(duplicateKey));
    if (Pick(rng, 16) == 0) out.resize(Pick(rng, out.size() + 1));  // cut short
    return out;
}

size_t MutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
    if (seed % 4 != 0) {
        std::string out = MutateJsonText(std::string(reinterpret_cast<const char*>(data), size), seed, maxSize);
        if (!out.empty() && out.size() <= maxSize) {
            std::memcpy(data, out.data(), out.size());
            return out.size();
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

}  // namespace strike::fuzz
