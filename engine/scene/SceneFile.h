// Scene and template files: JSON under the content root's "scenes/" and "templates/" folders.
//
//   { "objects": [ {
//       "name": "Ball", "layer": "Field", "active": true,
//       "position": [0, 0.11, 0], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//       "components": [ { "type": "Ball", "m_object": "Ball/Body" } ],
//       "children": [ ... ] },
//     { "template": "Humanoid", "name": "Player_01", "position": [0, 0, 3],
//       "components": [ { "type": "Player", "m_moveSpeed": 3 } ],
//       "overrides": { "Model/Body": { "active": false, "components": [ ... ] } } } ] }
//
// A template placement builds the template's hierarchy, then applies the placement's name, pose,
// layer and active flag, then its component settings: a listed type already on the object is set,
// any other is added. "overrides" does the same for descendants by path. References are paths
// from a root of the file that holds them (a template's references stay inside the template).
// Any error (syntax with line and column, unknown type or field, wrong value type, broken
// reference, missing template) fails the whole load: nothing of the file is left in the scene.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonRead.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;
class Transform;

namespace SceneFiles {

/// Objects nest at most this many levels below a root (template placements included): the
/// hierarchy's walks are recursive, and a file must not be able to drive them past the stack.
inline constexpr int MAX_HIERARCHY_DEPTH = 64;

/// Folder that holds "project.json", "scenes/", "templates/" and the other content: the current
/// engine's (see EngineServices). Setting it drops the cached documents.
void SetContentRoot(std::string path);
const std::string& ContentRoot();
/// Full path of a file below the content root.
std::string ContentPath(std::string_view relative);

/// Reads and parses a JSON file; on failure logs nothing and returns false with a message
/// naming the file (and line and column for syntax errors).
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

struct LoadResult {
    bool ok = false;
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
};

/// Builds the objects of a parsed scene document into a scene. `file` names it in messages.
/// On failure the partly built objects are destroyed at once and errors say why.
LoadResult Build(Engine& engine, Scene* scene, const Json& document, const std::string& file);
/// Loads "scenes/NAME.json" into a scene (parsed documents are cached).
LoadResult LoadSceneFile(Engine& engine, Scene* scene, std::string_view sceneName);
/// Instantiates "templates/NAME.json" at run time under a parent (may be null); nullptr with the
/// errors logged when it does not build.
SceneObject* InstantiateTemplate(std::string_view templateName, Transform* parent = nullptr);
/// Number of InstantiateTemplate calls that failed so far in this process.
int FailedInstantiations();
/// Drops cached documents (tests edit files between loads).
void ClearCache();

}  // namespace SceneFiles
}  // namespace engine
