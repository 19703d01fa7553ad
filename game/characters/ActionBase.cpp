/*
 * Joins scene name, object path, setting and problem into one logged line, putting "(no scene)" or
 * "?" where the scene or object is missing, so reporting does not depend on either.
 */
#include "game/characters/ActionBase.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

void ActionBase::ReportSceneError(std::string_view field, std::string_view problem) const {
    const engine::SceneObject* o = sceneObject();
    std::string where = (o && o->scene()) ? o->scene()->name() : std::string("(no scene)");
    where += ": ";
    where += o ? o->path() : std::string("?");
    std::string msg = where + ": " + std::string(field) + " " + std::string(problem) +
                      "; the behaviour does nothing";
    engine::Log::Error(msg);
}
