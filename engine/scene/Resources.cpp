/*
 * Reads text resources from the content root's resources folder, at once or through a process-wide
 * queue. LoadTextAsync only queues a request. AdvancePending later runs LoadText for it, writes
 * into the result shared with the caller and then completes the operation, whether or not the text
 * was found.
 */
#include "engine/scene/Resources.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/TextFile.h"
#include "engine/scene/SceneFile.h"

namespace engine::Resources {
namespace {
struct Pending {
    std::string path;
    TextRequest request;
};
std::vector<Pending>& PendingList() {
    static std::vector<Pending> list;
    return list;
}
}  // namespace

bool LoadText(std::string_view path, std::string& out) {
    // Resource paths name files below the resources folder only.
    if (path.find("..") != std::string_view::npos || (!path.empty() && path[0] == '/')) return false;
    // The empty extension comes last, for paths that carry their own: "table.csv" is tried as
    // "table.csv.txt" first and as itself at the end.
    for (const char* ext : {".txt", ".csv", ".bytes", ""}) {
        if (ReadTextFile(SceneFiles::ContentPath("resources/" + std::string(path) + ext), out)) return true;
    }
    return false;
}

TextRequest LoadTextAsync(std::string_view path) {
    TextRequest r{AsyncOperation::MakePending(), std::make_shared<TextResult>()};
    PendingList().push_back({std::string(path), r});
    return r;
}

void AdvancePending() {
    auto& list = PendingList();
    if (list.empty()) return;
    std::vector<Pending> now;
    // Requests added while the loop runs land in the emptied list and wait for the next call.
    now.swap(list);
    for (auto& p : now) {
        p.request.result->found = LoadText(p.path, p.request.result->text);
        p.request.operation.Complete();
    }
}

}  // namespace engine::Resources
