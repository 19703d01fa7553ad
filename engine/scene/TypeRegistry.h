// The component type registry: each component type declares its settings once, as a field list
// that the scene loader, Instantiate and the scene checker read.
//
//   class Spinner : public engine::Component {
//   public:
//       float m_speed = 90.0f;
//       engine::Ref<engine::Transform> m_target;
//       static void Reflect(engine::TypeBuilder<Spinner>& t) {
//           t.Field("m_speed", &Spinner::m_speed).Field("m_target", &Spinner::m_target);
//       }
//   };
//   engine::TypeRegistry::Instance().Register<Spinner>("Spinner");
//
// Field values in scene files: numbers, booleans, strings, [x, y(, z(, w))] for vectors,
// [r, g, b(, a)] for colours, integers for enumerations, arrays for lists, objects for structs
// with a Reflect of their own, and "Path/To/Object" strings (or null) for references. Values are
// read through JsonRead: an integer must fit its field's type, a number must be finite and fit a
// float. Counts and sizes declare their sane range with Field(name, member, min, max).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace engine {

/// Maps originals to copies while an object hierarchy is copied.
using RemapTable = std::unordered_map<const Tracked*, Tracked*>;

/// State of one file being read: where we are (for messages), errors, references to resolve.
class LoadContext {
public:
    explicit LoadContext(std::string file) : m_file(std::move(file)) {}

    const std::string& file() const { return m_file; }
    std::string objectPath;
    std::string field;

    /// Records an error naming the file, the object path and the field.
    void Error(const std::string& message);
    bool hasErrors() const { return !m_errors.empty(); }
    const std::vector<std::string>& errors() const { return m_errors; }

    struct PendingRef {
        std::string path;         ///< "/"-path from a root of the scope
        std::string where;        ///< object path and field, for messages
        const std::vector<SceneObject*>* scope;  ///< roots the path starts from
        std::function<bool(SceneObject*)> assign;  ///< false when the object lacks the wanted component
        std::string wanted;       ///< what the reference needs ("Ball component"), for messages
    };
    void AddRef(std::string path, std::function<bool(SceneObject*)> assign, std::string wanted);
    /// Roots that reference paths start from; set by the loader for each file or template scope.
    const std::vector<SceneObject*>* scope = nullptr;
    /// Resolves every pending reference; unresolved ones become errors.
    void ResolveRefs();

private:
    std::string m_file;
    std::vector<std::string> m_errors;
    std::vector<PendingRef> m_refs;
};

template <class T, class = void>
struct FieldCodec;

template <class T>
concept Codable = requires(const Json& j, T& v, LoadContext& ctx) { FieldCodec<T>::Read(j, v, ctx); };

/// Field descriptor: reads a value from JSON, copies it between two instances, remaps references.
struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<void(void* dst, const void* src)> copy;
    std::function<void(void* object, const RemapTable& table)> remap;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(std::vector<FieldInfo>& fields) : m_fields(fields) {}
    /// A field of T or of one of its base classes.
    template <class F, class Base>
    TypeBuilder& Field(std::string name, F Base::*member);
    /// A number field whose scene-file value must lie in [min, max] (counts, sizes, capacities).
    template <class F, class Base>
    TypeBuilder& Field(std::string name, F Base::*member, F min, F max)
        requires std::is_arithmetic_v<F>;

private:
    std::vector<FieldInfo>& m_fields;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// Registers (or re-registers) a component type under a scene-file name.
    template <class T>
    void Register(std::string name) {
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        info.create = [] {
            auto c = std::make_unique<T>();
            c->m_frameHooks = FrameHooksOf<T>();
            return std::unique_ptr<Component>(std::move(c));
        };
        if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
            TypeBuilder<T> builder(info.fields);
            T::Reflect(builder);
        }
        Add(std::move(info));
    }

    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Find(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<std::string> Names() const;

    /// Creates a registered component by name with its construction defaults; nullptr if unknown.
    std::unique_ptr<Component> Create(std::string_view name) const;
    /// Sets fields of a component from a JSON object of field names (skipping "type").
    void ReadFields(const TypeInfo& type, Component& c, const Json& fields, LoadContext& ctx) const;
    static void SetTypeName(Component& c, const std::string& name);

private:
    void Add(TypeInfo info);
    std::vector<TypeInfo> m_types;
};

// ---- Codecs ----

inline std::string JsonTypeName(const Json& j) { return JsonRead::TypeName(j); }

/// Records an error for a failed JsonRead (an empty reason is success); true when it succeeded.
inline bool Checked(const std::string& why, LoadContext& ctx) {
    if (why.empty()) return true;
    ctx.Error(why);
    return false;
}

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, LoadContext& ctx) { Checked(JsonRead::Bool(j, v), ctx); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) { Checked(JsonRead::Integer(j, v), ctx); }
    static void Read(const Json& j, T& v, LoadContext& ctx, T min, T max) { Checked(JsonRead::Integer(j, v, min, max), ctx); }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) {
        std::underlying_type_t<T> n{};
        if (Checked(JsonRead::Integer(j, n), ctx)) v = static_cast<T>(n);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const Json& j, T& v, LoadContext& ctx) { Read(j, v, ctx, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max()); }
    static void Read(const Json& j, T& v, LoadContext& ctx, T min, T max) {
        float f = 0.0f;
        if (Checked(JsonRead::Float(j, f, static_cast<float>(min), static_cast<float>(max)), ctx)) v = static_cast<T>(f);
    }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, LoadContext& ctx) { Checked(JsonRead::String(j, v), ctx); }
};

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, LoadContext& ctx, const char* what);
/// "#RRGGBB" (alpha FF) or "#RRGGBBAA" of hex digits into 0xRRGGBBAA; false for anything else.
bool ParseHexColor(std::string_view text, uint32_t& rgba);

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& v, LoadContext& ctx) { ReadFloats(j, &v.x, 2, 2, ctx, "[x, y]"); }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& v, LoadContext& ctx) { ReadFloats(j, &v.x, 3, 3, ctx, "[x, y, z]"); }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const Json& j, Vector4& v, LoadContext& ctx) { ReadFloats(j, &v.x, 4, 4, ctx, "[x, y, z, w]"); }
};
template <>
struct FieldCodec<Rect> {
    static void Read(const Json& j, Rect& v, LoadContext& ctx) { ReadFloats(j, &v.x, 4, 4, ctx, "[x, y, width, height]"); }
};
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, LoadContext& ctx) {
        float c[4] = {1, 1, 1, 1};
        if (j.is_string()) {
            // "#RRGGBB" or "#RRGGBBAA"
            uint32_t bits = 0;
            if (!ParseHexColor(j.get_ref<const std::string&>(), bits))
                return ctx.Error("expected \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], found \"" +
                                 j.get<std::string>() + "\"");
            v = Color::FromBytes(static_cast<uint8_t>(bits >> 24), static_cast<uint8_t>(bits >> 16),
                                 static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits));
            return;
        }
        if (ReadFloats(j, c, 3, 4, ctx, "[r, g, b(, a)]")) v = {c[0], c[1], c[2], c[3]};
    }
};
template <>
struct FieldCodec<Quaternion> {
    /// Euler degrees [x, y, z].
    static void Read(const Json& j, Quaternion& v, LoadContext& ctx) {
        Vector3 e;
        if (ReadFloats(j, &e.x, 3, 3, ctx, "Euler degrees [x, y, z]")) v = Quaternion::Euler(e);
    }
};

namespace detail {
/// The class name of a type without its namespaces ("Follower" for ns::Follower).
std::string ClassNameOf(const std::type_info& type);

template <class T>
T* PickTarget(SceneObject* o) {
    if constexpr (std::is_same_v<T, SceneObject>) return o;
    else if constexpr (std::is_same_v<T, Transform>) return o->transform();
    else return o->GetComponent<T>();
}
/// What a reference field needs, for "reference \"X\" has no ...": the registered type name, or
/// the class name of a base that is not registered itself (an interface its components share).
template <class T>
std::string WantedName() {
    if constexpr (std::is_same_v<T, SceneObject>) return "object";
    else if constexpr (std::is_same_v<T, Transform>) return "transform";
    else {
        const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(T)));
        return (info ? info->name : ClassNameOf(typeid(T))) + " component";
    }
}
}  // namespace detail

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, LoadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        if (!j.is_string()) return ctx.Error("expected a reference path string or null, found " + JsonTypeName(j));
        Ref<T>* slot = &v;
        ctx.AddRef(j.get<std::string>(), [slot](SceneObject* o) {
            T* target = detail::PickTarget<T>(o);
            *slot = target;
            return target != nullptr;
        }, detail::WantedName<T>());
    }
    static void Remap(Ref<T>& v, const RemapTable& table) {
        T* cur = v.get();
        if (!cur) return;
        auto it = table.find(static_cast<const Tracked*>(cur));
        if (it != table.end()) v = static_cast<T*>(it->second);
    }
};

/// Structs with `static void Reflect(StructBuilder<S>&)` read from JSON objects by field name.
template <class S>
class StructBuilder {
public:
    template <class F>
    StructBuilder& Field(std::string name, F S::*member);
    std::vector<FieldInfo> fields;
};

template <class S>
struct FieldCodec<S, std::enable_if_t<std::is_class_v<S> && requires(StructBuilder<S>& b) { S::Reflect(b); }>> {
    static const std::vector<FieldInfo>& Fields() {
        static const std::vector<FieldInfo> f = [] {
            StructBuilder<S> b;
            S::Reflect(b);
            return b.fields;
        }();
        return f;
    }
    static void Read(const Json& j, S& v, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Error("expected an object, found " + JsonTypeName(j));
        std::string outer = ctx.field;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* fi = nullptr;
            for (auto& f : Fields())
                if (f.name == it.key()) fi = &f;
            ctx.field = outer + "." + it.key();
            if (!fi) ctx.Error("unknown field");
            else fi->read(&v, it.value(), ctx);
        }
        ctx.field = outer;
    }
    static void Remap(S& v, const RemapTable& table) {
        for (auto& f : Fields())
            if (f.remap) f.remap(&v, table);
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static void Read(const Json& j, std::vector<E>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Error("expected an array, found " + JsonTypeName(j));
        v.clear();
        v.resize(j.size());
        std::string outer = ctx.field;
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.field = outer + "[" + std::to_string(i) + "]";
            FieldCodec<E>::Read(j[i], v[i], ctx);
        }
        ctx.field = outer;
    }
    static void Remap(std::vector<E>& v, const RemapTable& table) {
        if constexpr (requires(E& e) { FieldCodec<E>::Remap(e, table); })
            for (auto& e : v) FieldCodec<E>::Remap(e, table);
    }
};

/// The void* of a FieldInfo points to an Owner (the registered, most-derived type); the member may
/// belong to one of Owner's bases.
template <class Owner, class Base, class F>
FieldInfo MakeFieldInfo(std::string name, F Base::*member) {
    static_assert(std::is_base_of_v<Base, Owner>, "the field belongs to an unrelated class");
    FieldInfo info;
    info.name = std::move(name);
    info.read = [member](void* o, const Json& j, LoadContext& ctx) {
        FieldCodec<F>::Read(j, static_cast<Base*>(static_cast<Owner*>(o))->*member, ctx);
    };
    info.copy = [member](void* dst, const void* src) {
        static_cast<Base*>(static_cast<Owner*>(dst))->*member = static_cast<const Base*>(static_cast<const Owner*>(src))->*member;
    };
    if constexpr (requires(F& f, const RemapTable& t) { FieldCodec<F>::Remap(f, t); })
        info.remap = [member](void* o, const RemapTable& t) {
            FieldCodec<F>::Remap(static_cast<Base*>(static_cast<Owner*>(o))->*member, t);
        };
    return info;
}

template <class T>
template <class F, class Base>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, F Base::*member) {
    m_fields.push_back(MakeFieldInfo<T, Base, F>(std::move(name), member));
    return *this;
}

template <class T>
template <class F, class Base>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, F Base::*member, F min, F max)
    requires std::is_arithmetic_v<F>
{
    FieldInfo info = MakeFieldInfo<T, Base, F>(std::move(name), member);
    info.read = [member, min, max](void* o, const Json& j, LoadContext& ctx) {
        FieldCodec<F>::Read(j, static_cast<Base*>(static_cast<T*>(o))->*member, ctx, min, max);
    };
    m_fields.push_back(std::move(info));
    return *this;
}

template <class S>
template <class F>
StructBuilder<S>& StructBuilder<S>::Field(std::string name, F S::*member) {
    fields.push_back(MakeFieldInfo<S, S, F>(std::move(name), member));
    return *this;
}

}  // namespace engine
