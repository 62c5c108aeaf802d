/*
 * Reaches the calls manager through Qt's meta-object system, so callers can name signals and slots
 * that its interface does not declare. manager() supplies the QObject for both connect and invoke,
 * which answer a missing manager or an unknown name with an invalid connection or false.
 */
#include "gui/calls/callsmanagerlink.h"

#include "base/calls/callsmanager.h"

#include <QMetaMethod>

namespace cvd::gui::callslink {

QObject* manager()
{
    return dynamic_cast<QObject*>(calls::CallsManager::instance());
}

const calls::CallEntity* currentCall()
{
    const calls::CallsManager* calls = calls::CallsManager::instance();
    return calls != nullptr ? &calls->currentCall() : nullptr;
}

QMetaObject::Connection connect(const char* signal, QObject* receiver, const char* slot)
{
    QObject* sender = manager();
    if (sender == nullptr) {
        return {};
    }
    const int signalIndex = sender->metaObject()->indexOfSignal(QMetaObject::normalizedSignature(signal));
    // indexOfMethod finds signals and invokable methods as well as slots, so any of these can
    // receive the signal.
    const int slotIndex = receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot));
    if (signalIndex < 0 || slotIndex < 0) {
        return {};
    }
    return QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                            receiver->metaObject()->method(slotIndex));
}

namespace {

// Overloads of one name and arity differ in their types: the argument must be the parameter's type.
bool takes(const QMetaMethod& method, int index, const QGenericArgument& argument)
{
    if (QMetaObject::normalizedType(argument.name()) == method.parameterTypeName(index)) {
        return true;
    }
    // One type can be spelled in several ways, for instance through an alias, so names that differ
    // are settled by comparing the registered types.
    const QMetaType type = QMetaType::fromName(argument.name());
    return type.isValid() && type == method.parameterMetaType(index);
}

} // namespace

bool invoke(const char* name, QGenericArgument a, QGenericArgument b, QGenericArgument c)
{
    QObject* target = manager();
    if (target == nullptr) {
        return false;
    }
    // An omitted argument has a null name and is not counted, so the given ones have to come
    // first.
    const int arity =
        (a.name() != nullptr ? 1 : 0) + (b.name() != nullptr ? 1 : 0) + (c.name() != nullptr ? 1 : 0);
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != arity) {
            continue;
        }
        const QGenericArgument arguments[] = {a, b, c};
        bool matches = true;
        for (int k = 0; k < arity && matches; ++k) {
            matches = takes(method, k, arguments[k]);
        }
        if (!matches) {
            continue;
        }
        // The direct connection runs the slot before invoke returns, so result is filled by the
        // time the right side of && reads it.
        if (method.returnMetaType() == QMetaType::fromType<bool>()) {
            bool result = false;
            return method.invoke(target, Qt::DirectConnection, Q_RETURN_ARG(bool, result), a, b, c) && result;
        }
        return method.invoke(target, Qt::DirectConnection, a, b, c);
    }
    return false;
}

} // namespace cvd::gui::callslink
