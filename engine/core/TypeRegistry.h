#pragma once
/// The component registry: type names to factories, typed field tables and
/// bindable methods. Scene data sets fields by name, the trace reads them, and
/// buttons, sliders and animation events call methods by name.
///
/// Registration is explicit: nothing registers itself at static initialisation,
/// so the libraries can be static and each program links only what it uses.
/// To register a new component type:
///
/// 1. In its .cpp, write its table and `QUIVER_REGISTER_COMPONENT(T)` in the
///    namespace of T (`engine` or `game`, not an anonymous one):
///
///        void BowControl::reflect(engine::TypeBuilder<BowControl>& t) {
///            QUIVER_FIELD(t, BowControl, speed);  // named after the member
///            t.enumField("status", &BowControl::status, eStatusNames);  // EnumNames beside the enum
///            t.property("IsReady", &BowControl::IsReady);  // read-only, for the trace
///            t.method("RequestShoot", &BowControl::RequestShoot);
///        }
///        QUIVER_REGISTER_COMPONENT(BowControl)
///
///    The macro defines `registerTypeBowControl(TypeRegistry&)`.
/// 2. Add one line `QUIVER_LIST_COMPONENT(registry, BowControl);`, in name
///    order, to the list in engine/core/EngineTypes.cpp (engine types) or
///    game/core/GameTypes.cpp (game types).
///
/// The app, every test program (tests/support/TestMain.cpp), bench and fuzzer
/// call `game::registerGameTypes()` (which registers the engine's first) or,
/// for engine-only programs, `engine::registerEngineTypes()`, once, before the
/// first scene loads. A type listed but not defined fails to link; a type
/// defined but not listed fails the registration tests in engine_core and
/// gamecore, which compare the sources with the registry. A type a test
/// defines for itself is registered by the test calling its
/// `registerType...` function (e.g. in the fixture's constructor).
///
/// Headers: a component's header includes this one (and engine/core/LoadContext.h
/// for `TemplateRef` fields), which see JSON only as the forward declaration
/// `engine::Json`; nlohmann/json.hpp and engine/core/Template.h belong only in
/// the .cpp files that read or build JSON values, since every file that includes
/// a component header would otherwise compile the whole JSON library. A new
/// field type's codec declares `read` and `write` in its header and defines them
/// in a .cpp (engine/core/FieldCodec.h).
///
/// A derived component calls `t.base<Base>()` first to inherit the base's table.
/// Constructors of components only set defaults: the loader builds throw-away
/// instances to check data before a scene is accepted.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/FieldCodec.h"

namespace engine {

class Component;

/// The argument of a bound call: none, or one value.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string>;

/// The argument converted to the type an operation takes: numbers and bools
/// convert between each other; anything else gives the type's zero value.
template <class V>
V methodArgAs(const MethodArg& arg) {
    if constexpr (std::is_same_v<V, std::string>) {
        const std::string* s = std::get_if<std::string>(&arg);
        return s ? *s : std::string();
    } else {
        if (const bool* b = std::get_if<bool>(&arg)) return static_cast<V>(*b);
        if (const int* i = std::get_if<int>(&arg)) return static_cast<V>(*i);
        if (const float* f = std::get_if<float>(&arg)) return static_cast<V>(*f);
        return V{};
    }
}

struct FieldInfo {
    std::string name;
    /// Reads a JSON value into the field; empty for read-only properties.
    std::function<bool(Component&, const Json&, LoadContext&)> read;
    /// Writes the field's current value into the JSON value given.
    std::function<void(const Component&, Json&)> writeTo;

    /// The field's current value as JSON (for the trace and checks).
    Json write(const Component& c) const;
};

struct MethodInfo {
    std::string name;
    /// Index into MethodArg of the argument type it takes (0 = none).
    size_t argType = 0;
    std::function<void(Component&, const MethodArg&)> call;
};

class TypeInfo {
  public:
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeBuilder<B> sub(info_);
        B::reflect(sub);
        return *this;
    }

    /// A field settable from data and readable by the trace.
    template <class F, class C>
    TypeBuilder& field(std::string name, F C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        replace(FieldInfo{std::move(name),
                          [member](Component& c, const Json& j, LoadContext& ctx) {
                              return FieldCodec<F>::read(j, static_cast<C&>(static_cast<T&>(c)).*member, ctx);
                          },
                          [member](const Component& c, Json& out) {
                              FieldCodec<F>::write(static_cast<const C&>(static_cast<const T&>(c)).*member,
                                                   out);
                          }});
        return *this;
    }

    /// An enumeration field, written in data by value name (or its number).
    template <class E, class C>
    TypeBuilder& enumField(std::string name, E C::*member, EnumNames names) {
        auto table = std::make_shared<const EnumNames>(std::move(names));
        replace(FieldInfo{std::move(name),
                          [member, table](Component& c, const Json& j, LoadContext& ctx) {
                              int v = 0;
                              if (!readEnumValue(j, *table, v, ctx)) return false;
                              static_cast<C&>(static_cast<T&>(c)).*member = static_cast<E>(v);
                              return true;
                          },
                          [member, table](const Component& c, Json& out) {
                              writeEnumValue(
                                  static_cast<int>(static_cast<const C&>(static_cast<const T&>(c)).*member),
                                  *table, out);
                          }});
        return *this;
    }

    /// A read-only value for the trace (a getter).
    template <class R, class C>
    TypeBuilder& property(std::string name, R (C::*getter)() const) {
        using V = std::remove_cvref_t<R>;
        replace(FieldInfo{std::move(name), {}, [getter](const Component& c, Json& out) {
                              FieldCodec<V>::write(
                                  (static_cast<const C&>(static_cast<const T&>(c)).*getter)(), out);
                          }});
        return *this;
    }

    template <class C>
    TypeBuilder& method(std::string name, void (C::*fn)()) {
        info_.methods.push_back({std::move(name), 0, [fn](Component& c, const MethodArg&) {
                                     (static_cast<C&>(static_cast<T&>(c)).*fn)();
                                 }});
        return *this;
    }
    template <class A, class C>
    TypeBuilder& method(std::string name, void (C::*fn)(A)) {
        using V = std::remove_cvref_t<A>;
        info_.methods.push_back({std::move(name), argIndex<V>(), [fn](Component& c, const MethodArg& arg) {
                                     (static_cast<C&>(static_cast<T&>(c)).*fn)(methodArgAs<V>(arg));
                                 }});
        return *this;
    }

  private:
    template <class V>
    static constexpr size_t argIndex() {
        if constexpr (std::is_same_v<V, bool>)
            return 1;
        else if constexpr (std::is_same_v<V, int>)
            return 2;
        else if constexpr (std::is_same_v<V, float>)
            return 3;
        else {
            static_assert(std::is_same_v<V, std::string>, "bound methods take bool, int, float or string");
            return 4;
        }
    }
    void replace(FieldInfo f) {
        for (auto& existing : info_.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return;
            }
        }
        info_.fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

class TypeRegistry {
  public:
    static TypeRegistry& instance();

    /// Registers T under `name` (called by the function QUIVER_REGISTER_COMPONENT
    /// defines); registering a name again keeps the first table.
    template <class T>
    void add(const char* name) {
        if (byName_.contains(name)) return;
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        info->type = typeid(T);
        info->create = [] { return std::unique_ptr<Component>(new T()); };
        info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        if constexpr (requires(TypeBuilder<T> & b) { T::reflect(b); }) {
            TypeBuilder<T> b(*info);
            T::reflect(b);
        }
        insert(std::move(info));
    }

    const TypeInfo* find(std::string_view name);
    const TypeInfo* find(const std::type_info& type);
    /// Every registered type, sorted by name.
    std::vector<const TypeInfo*> all();

  private:
    void insert(std::unique_ptr<TypeInfo> info);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace engine

/// A field named after its member, so the name is written once:
/// `QUIVER_FIELD(t, GameManager, bgmClip)` is `t.field("bgmClip", &GameManager::bgmClip)`.
#define QUIVER_FIELD(builder, Type, member) (builder).field(#member, &Type::member)

/// Defines `registerTypeBowControl(TypeRegistry&)` for `Type` BowControl, which
/// registers the type under its own name; written once in the type's .cpp, in
/// the type's namespace.
#define QUIVER_REGISTER_COMPONENT(Type) \
    void registerType##Type(::engine::TypeRegistry& registry) { registry.add<Type>(#Type); }

/// One entry of a registration list: declares the function that
/// QUIVER_REGISTER_COMPONENT(Type) defined in the enclosing namespace and calls it.
#define QUIVER_LIST_COMPONENT(registry, Type)         \
    void registerType##Type(::engine::TypeRegistry&); \
    registerType##Type(registry)
