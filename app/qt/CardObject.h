#pragma once

#include "control/CardMemberList.h"

#include <QObject>
#include <QString>
#include <QVariant>

// The Qt type of each kind of the control's values, as a result or a
// property and as a parameter.
#define DOVREL_QT_Int16 short
#define DOVREL_QT_Int32 int
#define DOVREL_QT_Byte uchar
#define DOVREL_QT_Boolean bool
#define DOVREL_QT_Text QString
#define DOVREL_QT_Variant QVariant
#define DOVREL_QT_None void
#define DOVREL_QT_IN_Int16 short
#define DOVREL_QT_IN_Int32 int
#define DOVREL_QT_IN_Byte uchar
#define DOVREL_QT_IN_Boolean bool
#define DOVREL_QT_IN_Text const QString&
#define DOVREL_QT_IN_Variant const QVariant&

// The declarations the meta-object compiler reads, made from the list of
// the control's members.
#define DOVREL_QT_PROPERTY(name, type) Q_PROPERTY(DOVREL_QT_##type name READ name WRITE set##name)
#define DOVREL_QT_ACCESSORS(name, type)                                                            \
    DOVREL_QT_##type name();                                                                       \
    void set##name(DOVREL_QT_IN_##type value);
#define DOVREL_QT_PARAM(name, type, passing, what) , DOVREL_QT_IN_##type name
#define DOVREL_QT_METHOD(name, result)                                                             \
    Q_INVOKABLE DOVREL_QT_##result name(                                                           \
        DOVREL_DROP_FIRST(DOVREL_CARD_PARAMS_##name(DOVREL_QT_PARAM)));

namespace dovrel {

class CardWidget;

// The members of the control's automation interface through Qt's meta-object
// system, by the same names: properties for its properties and invokable
// methods for its methods, QVariant where it takes a VARIANT, all declared
// from the list in control/CardMemberList.h. Each one goes through
// CardInterface::Invoke and runs as a call of the hosting widget. A failure, which a COM host would
// get as the error of the call, is kept in lastError and announced by failed.
class CardObject : public QObject {
    Q_OBJECT
    DOVREL_CARD_MEMBERS(DOVREL_QT_PROPERTY, DOVREL_CARD_SKIP)
    Q_PROPERTY(QString lastError READ lastError)

public:
    explicit CardObject(CardWidget& widget, QObject* parent = nullptr);

    // The description of the last call's failure; empty after a call that
    // succeeded.
    const QString& lastError() const { return lastError_; }

    DOVREL_CARD_MEMBERS(DOVREL_QT_ACCESSORS, DOVREL_QT_METHOD)

signals:
    void failed(const QString& description);

private:
    QVariant invoke(const char* name, const QVariantList& args);

    CardWidget& widget_;
    QString lastError_;
};

} // namespace dovrel
