/*
 * Exports one C function through which the program gets a table of the library's functions, so no
 * other name needs looking up.
 */
#include "calls/rtclib/moduleentry.h"

#include <QtGlobal>

namespace {

const cvd::rtclib::ModuleEntry Entry{
    &cvd::rtclib::Initialize,       &cvd::rtclib::EnableLog,
    &cvd::rtclib::Cleanup,          &cvd::rtclib::GetRtcManager,
    &cvd::rtclib::GetDeviceManager, &cvd::rtclib::detail::setDevicesChangedCallback,
};

} // namespace

// C linkage keeps the name as ModuleEntrySymbol spells it.
extern "C" Q_DECL_EXPORT const cvd::rtclib::ModuleEntry* cvd_rtclib_module_entry()
{
    return &Entry;
}
