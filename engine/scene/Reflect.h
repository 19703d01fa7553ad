// What a component's header needs to declare its settings for the type registry:
//
//   static void Reflect(engine::TypeBuilder<Spinner>& t);   // defined in Spinner.cpp
//
// The definition, in the component's source, includes TypeRegistry.h: the field list's readers
// parse JSON, which stays out of the headers that game and engine code include everywhere.
// Templates that add shared fields (ReflectGraphic, ReflectFields, ...) may stay in headers: their
// bodies are compiled only where a Reflect definition uses them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

template <class T>
class TypeBuilder;
template <class S>
class StructBuilder;

}  // namespace engine
