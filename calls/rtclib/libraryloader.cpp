/*
 * Stands between the program and the calls library's module, so that the module is opened only
 * when a manager is first asked for. Initialize and EnableLog store their arguments in one locked
 * State; GetRtcManager and GetDeviceManager go through start, which opens the module, passes those
 * arguments on and runs the started hook. Cleanup stops the library but leaves the module open,
 * and Initialize must come again before a manager is handed out.
 */
#include "calls/rtclib/libraryloader.h"

#include "calls/rtclib/moduleentry.h"
#include "calls/rtclib/testdevices.h"
#include "core/programmodule.h"

#include <QFile>

#include <mutex>
#include <string>

namespace cvd::rtclib {

namespace {

struct State
{
    // Recursive, as startedHook runs with it held and may call back into these functions on the
    // same thread.
    std::recursive_mutex mutex;
    ProgramModule library{QStringLiteral(CVD_RTCLIB_MODULE_NAME), QStringLiteral(CVD_RTCLIB_MODULE_PATH)};
    const ModuleEntry* entry = nullptr;
    std::function<void()> startedHook;
    LogCallback log = nullptr;
    bool h264Enabled = false;
    bool forceAlsa = false;
    bool logEnabled = false;
    bool initialized = false;
    bool started = false;
};

State& state()
{
    static State instance;
    return instance;
}

// Apart from the state's lock, which a library thread telling of a device must not wait on.
struct DevicesChanged
{
    std::mutex mutex;
    std::function<void()> hook;
};

DevicesChanged& devicesChanged()
{
    static DevicesChanged instance;
    return instance;
}

void tellDevicesChanged()
{
    DevicesChanged& changed = devicesChanged();
    // Held while the hook runs: once setDevicesChangedHook returns, the old hook is no longer
    // running. A hook must not call that function itself, as this mutex is not recursive.
    const std::lock_guard lock(changed.mutex);
    if (changed.hook) {
        changed.hook();
    }
}

void logError(const State& s, const QString& text)
{
    if (s.log) {
        s.log(2, text.toUtf8().constData());
    }
}

bool open(State& s)
{
    if (s.entry) {
        return true;
    }
    if (s.library.open(ModuleEntrySymbol) == ProgramModule::Result::Opened) {
        using EntryFunction = const ModuleEntry* (*)();
        s.entry = reinterpret_cast<EntryFunction>(s.library.entry())();
    }
    if (s.entry) {
        // Registered before the library is initialized, and just once, as later calls return at
        // the top.
        s.entry->setDevicesChangedCallback(&tellDevicesChanged);
    }
    if (!s.entry) {
        logError(s, s.library.failure(QStringLiteral("rtclib: module")));
        return false;
    }
    return true;
}

// Opens and starts the library the first time it is needed after Initialize.
bool start(State& s)
{
    if (s.started) {
        return true;
    }
    if (!s.initialized) {
        return false;
    }
    if (!open(s) || !s.entry->initialize(s.log, s.h264Enabled, s.forceAlsa)) {
        // A failed start is not tried again at each request: managers stay null until the next
        // Initialize.
        s.initialized = false;
        return false;
    }
    // Set before the hook runs, so a manager asked for inside it comes back at once instead of
    // starting the library again.
    s.started = true;
    s.entry->enableLog(s.logEnabled);
    if (s.startedHook) {
        s.startedHook();
    }
    return true;
}

} // namespace

void LibraryLoader::setStartedHook(std::function<void()> hook)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.startedHook = std::move(hook);
}

bool LibraryLoader::isLoaded()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    return s.entry != nullptr;
}

QString LibraryLoader::modulePath()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    return s.library.path();
}

void LibraryLoader::setDevicesChangedHook(std::function<void()> hook)
{
    DevicesChanged& changed = devicesChanged();
    const std::lock_guard lock(changed.mutex);
    changed.hook = std::move(hook);
}

QString LibraryLoader::testDevicesFile()
{
    const char* path = detail::testDevicesFile();
    return path ? QFile::decodeName(path) : QString();
}

bool LibraryLoader::testDevicesHaveCamera()
{
    const char* path = detail::testDevicesFile();
    if (!path) {
        return false;
    }
    for (const detail::TestDevice& device : detail::readTestDevices(path)) {
        if (device.kind == detail::TestDevice::Camera) {
            return true;
        }
    }
    return false;
}

bool Initialize(LogCallback log, bool h264Enabled, bool forceAlsa)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.log = log;
    if (s.started) {
        return s.entry->initialize(log, h264Enabled, forceAlsa);
    }
    if (!s.entry && s.library.path().isEmpty()) {
        return false;
    }
    s.h264Enabled = h264Enabled;
    s.forceAlsa = forceAlsa;
    // With the module still closed the call succeeds without starting anything, and a later
    // failure to open shows as a null manager.
    s.initialized = true;
    // An open module starts at once: the program has used the library already.
    return !s.entry || start(s);
}

void EnableLog(bool enabled)
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    s.logEnabled = enabled;
    // Before the start the value is only kept; start hands it on.
    if (s.started) {
        s.entry->enableLog(enabled);
    }
}

void Cleanup()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.started) {
        s.entry->cleanup();
    }
    // entry stays set, so the next Initialize starts the library at once.
    s.started = false;
    s.initialized = false;
}

IRtcManager* GetRtcManager()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    return start(s) ? s.entry->rtcManager() : nullptr;
}

IDeviceManager* GetDeviceManager()
{
    State& s = state();
    const std::lock_guard lock(s.mutex);
    return start(s) ? s.entry->deviceManager() : nullptr;
}

} // namespace cvd::rtclib
