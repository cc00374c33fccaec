#pragma once

#include "platform/Variant.h"

#include <span>
#include <string>
#include <vector>

namespace dovrel {

class Card;

// The control's automation interface, made from the list in CardMemberList.h:
// its members in their fixed order, with the kinds of their parameters, and
// a late-bound call by name that converts the host's values to those kinds
// the way the host's automation would.
class CardInterface {
public:
    enum class Type { Int16, Int32, Byte, Boolean, Text, Variant, None };
    enum class Kind { Property, Method };
    // Back: the member writes a new value into the argument.
    enum class Passing { In, Back };

    struct Param {
        const char* name;
        Type type;
        Passing passing;
        // What the parameter is, for a host's messages ("company path").
        const char* what;
    };

    // Calls the member with arguments already counted and in their order.
    using Call = Variant (*)(Card& card, const std::vector<Variant>& args);

    struct Member {
        const char* name;
        Kind kind;
        // A property's type, or a method's result (None for no result).
        Type type;
        std::span<const Param> params;
        Call call;
    };

    // The members, numbered from 1 in this order.
    static std::span<const Member> Members();
    // The member of that name (letter case ignored), or nullptr.
    static const Member* Find(const std::string& name);

    // Calls a member by name. A property with no argument is read and with one
    // argument is assigned; a method takes exactly its parameters. Arguments
    // are converted to the parameter kinds; a wrong count, an unknown name or
    // a value that does not convert is an Error. Arguments written back are
    // passed as copies, which a late-bound caller does not see again.
    static Variant Invoke(Card& card, const std::string& name, const std::vector<Variant>& args);
};

} // namespace dovrel
