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
    const int slotIndex = receiver->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(slot));
    if (signalIndex < 0 || slotIndex < 0) {
        return {};
    }
    return QObject::connect(sender, sender->metaObject()->method(signalIndex), receiver,
                            receiver->metaObject()->method(slotIndex));
}

bool invoke(const char* name, QGenericArgument a, QGenericArgument b, QGenericArgument c)
{
    QObject* target = manager();
    if (target == nullptr) {
        return false;
    }
    const int arity =
        (a.name() != nullptr ? 1 : 0) + (b.name() != nullptr ? 1 : 0) + (c.name() != nullptr ? 1 : 0);
    const QMetaObject* meta = target->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.name() != name || method.parameterCount() != arity) {
            continue;
        }
        if (method.returnMetaType() == QMetaType::fromType<bool>()) {
            bool result = false;
            return method.invoke(target, Qt::DirectConnection, Q_RETURN_ARG(bool, result), a, b, c) && result;
        }
        return method.invoke(target, Qt::DirectConnection, a, b, c);
    }
    return false;
}

} // namespace cvd::gui::callslink
