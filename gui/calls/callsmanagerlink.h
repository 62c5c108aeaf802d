#pragma once

#include <QGenericArgument>
#include <QMetaObject>
#include <QObject>

namespace cvd::calls {
class CallEntity;
}

// How the call screens reach the process-wide calls manager beyond its interface: its current
// call, its Qt signals by name, and by name the slots an engine may offer that the interface does
// not name (recording).
namespace cvd::gui::callslink {

// The calls manager as a QObject; null without one.
QObject* manager();
// The current call; null without a calls manager.
const calls::CallEntity* currentCall();
// Connects a signal of the manager to a slot of the receiver (normalized signatures without the
// SIGNAL/SLOT codes) when the manager has the signal; an invalid connection otherwise.
QMetaObject::Connection connect(const char* signal, QObject* receiver, const char* slot);
// Calls a slot of the manager. False when there is none of that name and arity, or when it
// returns bool and gave false.
bool invoke(const char* name, QGenericArgument a = {}, QGenericArgument b = {}, QGenericArgument c = {});

} // namespace cvd::gui::callslink
