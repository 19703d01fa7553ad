// Readers of the render settings that scene files give as primitive mesh names, optional values
// or texture paths, for the sources whose Reflect lists such fields.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

/// A mesh setting: a primitive name ("Cube", "Sphere", ...) or null.
template <>
struct FieldCodec<MeshPtr> {
    static void Read(const Json& j, MeshPtr& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) return ctx.Error("expected a primitive mesh name or null, found " + JsonTypeName(j));
        v = Primitives::ByName(j.get<std::string>());
        if (!v) ctx.Error("unknown primitive \"" + j.get<std::string>() + "\" (Cube, Sphere, Capsule, Cylinder, Plane, Quad)");
    }
};

/// An optional setting: absent in the file leaves it unset; a value sets it; null clears it.
template <class T>
struct FieldCodec<std::optional<T>> {
    static void Read(const Json& j, std::optional<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        T value{};
        size_t before = ctx.errors().size();
        FieldCodec<T>::Read(j, value, ctx);
        if (ctx.errors().size() == before) v = value;
    }
};

/// A texture setting: a PNG path below the content root ("textures/ball.png") or null.
template <>
struct FieldCodec<Texture2D*> {
    static void Read(const Json& j, Texture2D*& v, LoadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (!j.is_string()) return ctx.Error("expected a texture path string or null, found " + JsonTypeName(j));
        v = Texture2D::Load(j.get<std::string>());
        if (!v) ctx.Error("cannot load the texture \"" + j.get<std::string>() + "\"");
    }
};

}  // namespace engine
