/*
 * Implements the Qt members of the card control. Every property accessor and invokable method is
 * generated by the macros below from the card member list, and each packs its arguments into
 * QVariants and passes them to invoke() under its own name. invoke() converts the arguments to the
 * core's Variant, runs CardInterface::Invoke through the widget's call, and converts the result
 * back. Any exception is kept as lastError and announced by failed.
 */
#include "app/qt/CardObject.h"

#include "app/qt/CardWidget.h"
#include "app/qt/QtText.h"
#include "control/CardInterface.h"
#include "platform/Error.h"

#include <type_traits>
#include <vector>

namespace dovrel {

CardObject::CardObject(CardWidget& widget, QObject* parent) : QObject(parent), widget_(widget) {}

// lastError is cleared first, so it describes only this call. A std::exception from the
// conversions or from the call itself is stored as text, announced through failed, and answered
// with an invalid QVariant.
QVariant CardObject::invoke(const char* name, const QVariantList& args) {
    lastError_.clear();
    try {
        std::vector<Variant> values;
        for (const QVariant& arg : args)
            values.push_back(FromQVariant(arg));
        Variant result;
        widget_.call([&] { result = CardInterface::Invoke(widget_.card(), name, values); });
        return ToQVariant(result);
    } catch (const std::exception& failure) {
        lastError_ = ToQString(ErrorText(failure));
        emit failed(lastError_);
        return QVariant();
    }
}

namespace {

// A call's result as the Qt type of the member; a failed call gives the
// type's empty value.
template <typename T> T Result(const QVariant& value) {
    // For a void member the body has no return at all, which the if constexpr chain permits. Other
    // types go through QVariant::value, which yields a default-constructed value for the invalid
    // variant a failure returns.
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else if constexpr (!std::is_void_v<T>)
        return value.value<T>();
}

template <typename T> QVariant Argument(const T& value) {
    if constexpr (std::is_same_v<T, QVariant>)
        return value;
    else
        return QVariant::fromValue(value);
}

} // namespace

// For each property in the list, defines the getter as a call with no arguments and the setter as
// a call with the one value. Both invoke the member by the property's own name.
#define DOVREL_QT_GET_SET(name, type)                                                              \
    DOVREL_QT_##type CardObject::name() {                                                          \
        return Result<DOVREL_QT_##type>(invoke(#name, {}));                                        \
    }                                                                                              \
    void CardObject::set##name(DOVREL_QT_IN_##type value) {                                        \
        invoke(#name, {Argument(value)});                                                          \
    }
// Each argument is emitted with a leading comma. The list is wrapped in DOVREL_DROP_FIRST, as the
// parameter lists in CardObject.h are.
#define DOVREL_QT_ARGUMENT(name, type, passing, what) , Argument(name)
#define DOVREL_QT_CALL(name, result)                                                               \
    DOVREL_QT_##result CardObject::name(                                                           \
        DOVREL_DROP_FIRST(DOVREL_CARD_PARAMS_##name(DOVREL_QT_PARAM))) {                           \
        return Result<DOVREL_QT_##result>(                                                         \
            invoke(#name, {DOVREL_DROP_FIRST(DOVREL_CARD_PARAMS_##name(DOVREL_QT_ARGUMENT))}));    \
    }
// Expands the member list once, giving a definition for each declaration CardObject.h makes from
// the same list.
DOVREL_CARD_MEMBERS(DOVREL_QT_GET_SET, DOVREL_QT_CALL)

} // namespace dovrel
