#include "control/CardInterface.h"

#include "control/Card.h"
#include "control/CardMemberList.h"
#include "platform/Ascii.h"
#include "platform/Error.h"

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace dovrel {

namespace {

using Type = CardInterface::Type;
using Kind = CardInterface::Kind;
using Passing = CardInterface::Passing;
using Param = CardInterface::Param;
using Member = CardInterface::Member;
using Args = std::vector<Variant>;

// The interface type of a C++ type.
template <typename T> constexpr Type TypeOf() {
    if constexpr (std::is_same_v<T, int16_t>)
        return Type::Int16;
    else if constexpr (std::is_same_v<T, int32_t>)
        return Type::Int32;
    else if constexpr (std::is_same_v<T, uint8_t>)
        return Type::Byte;
    else if constexpr (std::is_same_v<T, bool>)
        return Type::Boolean;
    else if constexpr (std::is_same_v<T, std::string>)
        return Type::Text;
    else if constexpr (std::is_same_v<T, Variant>)
        return Type::Variant;
    else {
        static_assert(std::is_void_v<T>, "a type the interface has no kind for");
        return Type::None;
    }
}

// A host's value as an argument of type T, as the host's automation converts it.
template <typename T> T FromVariant(const Variant& value) {
    if constexpr (std::is_same_v<T, int16_t>)
        return value.toInt16();
    else if constexpr (std::is_same_v<T, int32_t>)
        return value.toInt32();
    else if constexpr (std::is_same_v<T, uint8_t>)
        return value.toByte();
    else if constexpr (std::is_same_v<T, bool>)
        return value.toBool();
    else if constexpr (std::is_same_v<T, std::string>)
        return value.toText();
    else
        return value;
}

// A result for the host: numbers as numbers, texts as texts.
Variant ToVariant(int32_t number) {
    return Variant(static_cast<double>(number));
}

Variant ToVariant(std::string text) {
    return Variant(std::move(text));
}

Variant ToVariant(Variant value) {
    return value;
}

template <typename P> constexpr Passing PassingOf() {
    using Bare = std::remove_reference_t<P>;
    return std::is_lvalue_reference_v<P> && !std::is_const_v<Bare> ? Passing::Back : Passing::In;
}

// Whether a member function of Card takes and gives what the list says:
// the same number of parameters, each of the listed type, written back
// exactly when the list says so (a non-const reference), and the listed result.
template <typename C, typename R, typename... P>
constexpr bool Agrees(R (C::*)(P...), Type result, std::span<const Param> params) {
    const Type types[] = {TypeOf<std::remove_cvref_t<P>>()..., Type::None};
    const Passing passing[] = {PassingOf<P>()..., Passing::In};
    if (TypeOf<R>() != result || params.size() != sizeof...(P))
        return false;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].type != types[i] || params[i].passing != passing[i])
            return false;
    return true;
}

// Calls a member function with the host's arguments converted to its
// parameter types, left to right; an argument written back is a copy.
template <typename C, typename R, typename... P, size_t... I>
Variant CallWith(Card& card, R (C::*member)(P...), const Args& args, std::index_sequence<I...>) {
    std::tuple<std::remove_cvref_t<P>...> values{FromVariant<std::remove_cvref_t<P>>(args[I])...};
    if constexpr (std::is_void_v<R>) {
        (card.*member)(std::get<I>(values)...);
        return Variant();
    } else {
        return ToVariant((card.*member)(std::get<I>(values)...));
    }
}

template <typename C, typename R, typename... P> constexpr size_t ArityOf(R (C::*)(P...)) {
    return sizeof...(P);
}

template <auto Method> Variant CallMethod(Card& card, const Args& args) {
    return CallWith(card, Method, args, std::make_index_sequence<ArityOf(Method)>());
}

// A property read with no argument and assigned with one, through a getter
// and a setter made for it below.
template <Type T, typename Get, typename Set>
Variant CallProperty(Card& card, const Args& args, Get get, Set set) {
    using Value = std::remove_cvref_t<decltype(get(card))>;
    static_assert(TypeOf<Value>() == T, "the property's type in Card differs from the list");
    if (args.empty())
        return ToVariant(get(card));
    set(card, FromVariant<Value>(args[0]));
    return Variant();
}

// A property of Card is a data member, or a getter with a setter of the same
// name or of the name with "set" before it.
#define DOVREL_GETTER(name)                                                                        \
    [](auto& c) {                                                                                  \
        if constexpr (requires { c.name(); })                                                      \
            return c.name();                                                                       \
        else                                                                                       \
            return c.name;                                                                         \
    }
#define DOVREL_SETTER(name)                                                                        \
    [](auto& c, auto value) {                                                                      \
        if constexpr (requires { c.set##name(value); })                                            \
            c.set##name(value);                                                                    \
        else if constexpr (requires { c.name(value); })                                            \
            c.name(value);                                                                         \
        else                                                                                       \
            c.name = value;                                                                        \
    }

// Each method's parameters, ended by an empty entry so that a method without
// parameters still has an array.
#define DOVREL_PARAM(name, type, passing, what) Param{#name, Type::type, Passing::passing, what},
#define DOVREL_PARAMS(name, result)                                                                \
    constexpr Param k##name##Params[] = {DOVREL_CARD_PARAMS_##name(DOVREL_PARAM) Param{}};         \
    constexpr std::span<const Param> name##Params{k##name##Params, std::size(k##name##Params) - 1};
DOVREL_CARD_MEMBERS(DOVREL_CARD_SKIP, DOVREL_PARAMS)

#define DOVREL_CHECK(name, result)                                                                 \
    static_assert(Agrees(&Card::name, Type::result, name##Params),                                 \
                  "Card::" #name " is declared differently from the list");
DOVREL_CARD_MEMBERS(DOVREL_CARD_SKIP, DOVREL_CHECK)

#define DOVREL_PROPERTY_MEMBER(name, type)                                                         \
    Member{#name, Kind::Property, Type::type, {}, [](Card& card, const Args& args) {               \
               return CallProperty<Type::type>(card, args, DOVREL_GETTER(name),                    \
                                               DOVREL_SETTER(name));                               \
           }},
#define DOVREL_METHOD_MEMBER(name, result)                                                         \
    Member{#name, Kind::Method, Type::result, name##Params, &CallMethod<&Card::name>},
constexpr Member kMembers[] = {DOVREL_CARD_MEMBERS(DOVREL_PROPERTY_MEMBER, DOVREL_METHOD_MEMBER)};

} // namespace

std::span<const Member> CardInterface::Members() {
    return kMembers;
}

const Member* CardInterface::Find(const std::string& name) {
    for (const Member& member : kMembers)
        if (EqualsNoCase(member.name, name))
            return &member;
    return nullptr;
}

Variant CardInterface::Invoke(Card& card, const std::string& name, const Args& args) {
    const Member* member = Find(name);
    if (member == nullptr)
        throw Error("Unknown member: " + name);
    bool property = member->kind == Kind::Property;
    size_t expected = member->params.size();
    if (property ? args.size() > 1 : args.size() != expected)
        throw Error(std::string(member->name) + " takes " +
                    (property ? "no argument (get) or one (let)"
                              : std::to_string(expected) + " arguments") +
                    ", got " + std::to_string(args.size()));
    return member->call(card, args);
}

} // namespace dovrel
