/*
 * Lists cameras, microphones and speakers and builds the GStreamer elements that capture from or
 * play to the selected one. Devices come from a device monitor or, in test mode, from a file;
 * list() hides the difference, and both the public lists and createElement() start from it.
 * Selecting only stores an id, which is looked up again when an element is created, so elements
 * already made don't change. Calls and the microphone monitor write the same atomic input level.
 */
#include "calls/rtclib/devicemanager.h"

#include "calls/rtclib/desktopsources.h"
#include "calls/rtclib/liblog.h"
#include "calls/rtclib/moduleentry.h"

#include <cstring>

namespace cvd::rtclib::detail {

namespace {

// Indexed by Kind, so the order must stay Camera, Microphone, Speaker.
const char* const DeviceClasses[] = {"Video/Source", "Audio/Source", "Audio/Sink"};

// The first property that names the device for good, else its display name.
std::string deviceId(GstDevice* device, const std::string& name)
{
    // A device with no object.path but a node.name of mic0 gets the id mic0; one where all four
    // keys are missing or empty keeps its display name.
    std::string id = name;
    if (GstStructure* props = gst_device_get_properties(device)) {
        for (const char* key : {"object.path", "node.name", "device.path", "device.name"}) {
            if (const gchar* value = gst_structure_get_string(props, key); value && *value) {
                id = value;
                break;
            }
        }
        gst_structure_free(props);
    }
    return id;
}

bool isAlsa(GstDevice* device)
{
    // Goes by the GObject type's name, such as GstAlsaDevice, because the device class tells only
    // source from sink and not which sound system lists the device.
    return std::strstr(G_OBJECT_TYPE_NAME(device), "Alsa") != nullptr;
}

std::atomic<void (*)()> devicesChanged{nullptr};

GstElement* makeElement(const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element) {
        logError(std::string("rtclib: no element ") + factory);
    }
    return element;
}

} // namespace

// In test mode m_monitor stays null. Otherwise the monitor is only set up here and the first
// list() starts it, so no device change is reported before a listing.
DeviceManager::DeviceManager(bool forceAlsa)
    : m_forceAlsa(forceAlsa)
    , m_microphoneMonitor([this](float level) { m_inputLevel.store(level); })
{
    if (!testDevicesFile()) {
        m_monitor = gst_device_monitor_new();
        for (const char* deviceClass : DeviceClasses) {
            gst_device_monitor_add_filter(m_monitor, deviceClass, nullptr);
        }
        GstBus* bus = gst_device_monitor_get_bus(m_monitor);
        gst_bus_set_sync_handler(bus, &DeviceManager::onMonitorMessage, nullptr, nullptr);
        gst_object_unref(bus);
    }
}

// Called on GStreamer's threads; one for the process.
void setDevicesChangedCallback(void (*callback)())
{
    devicesChanged.store(callback);
}

// Runs on the thread that posts the message, so the callback must be callable from there. It
// touches no instance, hence the null user data. GST_BUS_DROP keeps messages out of the bus queue,
// which nothing here reads.
GstBusSyncReply DeviceManager::onMonitorMessage(GstBus*, GstMessage* message, gpointer)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_DEVICE_ADDED:
    case GST_MESSAGE_DEVICE_REMOVED:
    case GST_MESSAGE_DEVICE_CHANGED:
        if (void (*callback)() = devicesChanged.load()) {
            callback();
        }
        break;
    default:
        break;
    }
    return GST_BUS_DROP;
}

DeviceManager::~DeviceManager()
{
    // The handler is removed first so that stopping the monitor doesn't call back into the
    // program.
    if (m_monitor) {
        GstBus* bus = gst_device_monitor_get_bus(m_monitor);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    if (m_monitorStarted) {
        gst_device_monitor_stop(m_monitor);
    }
    if (m_monitor) {
        gst_object_unref(m_monitor);
    }
}

std::vector<DeviceManager::Listed> DeviceManager::list(Kind kind)
{
    std::vector<Listed> result;
    if (const char* path = testDevicesFile()) {
        const TestDevice::Kind wanted = kind == Camera       ? TestDevice::Camera
                                        : kind == Microphone ? TestDevice::Microphone
                                                             : TestDevice::Speaker;
        for (const TestDevice& device : readTestDevices(path)) {
            if (device.kind == wanted) {
                result.push_back(Listed{device.id, device.name, nullptr, device.setting});
            }
        }
        return result;
    }
    // Started at most once, even when two threads list at the same time: the later one waits until
    // the start is done.
    std::call_once(m_monitorStart, [this] { m_monitorStarted = gst_device_monitor_start(m_monitor); });
    GList* devices = gst_device_monitor_get_devices(m_monitor);
    for (GList* item = devices; item; item = item->next) {
        GstDevice* device = GST_DEVICE(item->data);
        // The ALSA restriction covers sound only; cameras are listed whatever m_forceAlsa says.
        if (gst_device_has_classes(device, DeviceClasses[kind]) &&
            (kind == Camera || !m_forceAlsa || isAlsa(device))) {
            gchar* name = gst_device_get_display_name(device);
            const std::string display = name ? name : "";
            g_free(name);
            // The extra reference keeps the device alive after the list below is freed; release()
            // gives it back.
            result.push_back(
                Listed{deviceId(device, display), display, GST_DEVICE(gst_object_ref(device)), {}});
        }
    }
    g_list_free_full(devices, gst_object_unref);
    return result;
}

void DeviceManager::release(std::vector<Listed>& devices)
{
    for (Listed& device : devices) {
        if (device.device) {
            gst_object_unref(device.device);
        }
    }
    devices.clear();
}

DeviceList DeviceManager::toDeviceList(Kind kind)
{
    std::vector<Listed> devices = list(kind);
    // Only ids and names are copied, so the result holds no device references and needs no
    // release().
    auto result = std::make_shared<std::vector<DeviceInfo>>();
    for (const Listed& device : devices) {
        result->push_back(DeviceInfo{device.id, device.name});
    }
    release(devices);
    return result;
}

bool DeviceManager::hasVideoCaptureDevice()
{
    return !toDeviceList(Camera)->empty();
}

bool DeviceManager::isAudioCaptureRunning()
{
    return m_callActive.load() && m_captures.load() > 0;
}

DeviceList DeviceManager::videoCaptureDevices()
{
    return toDeviceList(Camera);
}

DeviceList DeviceManager::audioInputDevices()
{
    return toDeviceList(Microphone);
}

DeviceList DeviceManager::audioPlaybackDevices()
{
    return toDeviceList(Speaker);
}

bool DeviceManager::select(Kind kind, const std::string& id)
{
    // An empty id needs no lookup and is stored as it is; an unknown id leaves the earlier choice
    // in place.
    bool found = id.empty();
    if (!found) {
        std::vector<Listed> devices = list(kind);
        for (const Listed& device : devices) {
            found = found || device.id == id;
        }
        release(devices);
    }
    if (found) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_selected[kind] = id;
    }
    return found;
}

void DeviceManager::selectVideoCaptureDevice(const std::string& id)
{
    select(Camera, id);
}

bool DeviceManager::selectAudioInputDevice(const std::string& id)
{
    return select(Microphone, id);
}

bool DeviceManager::selectAudioPlaybackDevice(const std::string& id)
{
    return select(Speaker, id);
}

float DeviceManager::inputAudioLevel()
{
    return isAudioCaptureRunning() || m_microphoneMonitor.isRunning() ? m_inputLevel.load() : 0.f;
}

void DeviceManager::setMicrophoneMonitoring(bool enabled)
{
    if (!enabled) {
        m_microphoneMonitor.stop();
    } else if (!m_microphoneMonitor.isRunning()) {
        if (GstElement* source = createMicrophoneSource()) {
            m_microphoneMonitor.start(source);
        }
    }
}

void DeviceManager::playSound(const uint8_t* pcm, size_t size)
{
    if (pcm == nullptr || size < 2) {
        return;
    }
    m_sounds.play(createSpeakerSink(), std::vector<uint8_t>(pcm, pcm + size));
}

DesktopCaptureSourceList DeviceManager::desktopCaptureSources()
{
    return listDesktopSources(applicationScreens());
}

void DeviceManager::captureStopped()
{
    // The level is cleared only with the last capture: with two running, the first stop leaves a
    // count of 1 and the level stays.
    if (--m_captures == 0) {
        m_inputLevel.store(0.f);
    }
}

// The selected device while it is listed, else the first listed one; the system's default
// sound when the monitor lists no microphone or speaker.
GstElement* DeviceManager::createElement(Kind kind)
{
    std::string selected;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        selected = m_selected[kind];
    }
    std::vector<Listed> devices = list(kind);
    // An id that is no longer listed matches nothing below, and the first device stays. chosen
    // points into devices, so it must not be used after release().
    const Listed* chosen = devices.empty() ? nullptr : &devices.front();
    for (const Listed& device : devices) {
        if (device.id == selected) {
            chosen = &device;
        }
    }
    GstElement* element = nullptr;
    if (chosen && chosen->device) {
        element = gst_device_create_element(chosen->device, nullptr);
    } else if (chosen && kind == Camera) {
        element = makeElement("videotestsrc");
        gst_util_set_object_arg(G_OBJECT(element), "pattern", chosen->setting.c_str());
        g_object_set(element, "is-live", TRUE, nullptr);
    } else if (chosen && kind == Microphone) {
        // Here the setting is the tone's frequency in hertz, so the text 440 gives a 440 Hz tone.
        element = makeElement("audiotestsrc");
        g_object_set(element, "is-live", TRUE, "wave", 0, "volume", 0.5, "freq",
                     std::atof(chosen->setting.c_str()), nullptr);
    } else if (chosen || testDevicesFile()) {
        // In test mode a microphone or camera that isn't listed ends here as null and never falls
        // through to the real system sound.
        element = kind == Speaker ? makeElement("fakesink") : nullptr;
        if (element) {
            // With sync off the sink takes buffers as they arrive; with async off the pipeline's
            // change to PAUSED doesn't wait for its first buffer.
            g_object_set(element, "sync", FALSE, "async", FALSE, nullptr);
        }
    } else if (kind != Camera) {
        element = openSystemSound(kind);
    }
    if (chosen) {
        logInfo("rtclib: device " + chosen->name);
    }
    release(devices);
    return element;
}

// The system's default microphone or speaker, the sound server's before ALSA's, when it opens.
// Without one, told once, a call goes on without sound: silence stands in for the microphone, so
// the call still negotiates its audio, and the speaker is left to the caller. The automatic
// elements are no help here: they settle on one that fails only once the call's media start.
GstElement* DeviceManager::openSystemSound(Kind kind)
{
    static const char* const Sources[] = {"pulsesrc", "alsasrc"};
    static const char* const Sinks[] = {"pulsesink", "alsasink"};
    for (const char* factory : kind == Microphone ? Sources : Sinks) {
        if (m_forceAlsa && std::strncmp(factory, "alsa", 4) != 0) {
            continue;
        }
        GstElement* element = gst_element_factory_make(factory, nullptr);
        if (!element) {
            continue;
        }
        // Going to READY makes the element open its device, which tells a usable sound system from
        // one whose plugin is merely installed. NULL closes it again before the caller gets it.
        const bool opens = gst_element_set_state(element, GST_STATE_READY) == GST_STATE_CHANGE_SUCCESS;
        gst_element_set_state(element, GST_STATE_NULL);
        if (opens) {
            return element;
        }
        // The new element's reference is floating; sinking it first makes it an ordinary one to
        // drop.
        gst_object_unref(gst_object_ref_sink(element));
    }
    // One flag serves both kinds, so a missing microphone and a missing speaker give a single
    // warning.
    if (!m_toldNoSound.exchange(true)) {
        logWarning("rtclib: no sound device: calls go on without sound");
    }
    if (kind != Microphone) {
        return nullptr;
    }
    GstElement* silence = makeElement("audiotestsrc");
    if (silence) {
        g_object_set(silence, "is-live", TRUE, nullptr);
        gst_util_set_object_arg(G_OBJECT(silence), "wave", "silence");
    }
    return silence;
}

GstElement* DeviceManager::createCameraSource()
{
    return createElement(Camera);
}

GstElement* DeviceManager::createMicrophoneSource()
{
    return createElement(Microphone);
}

GstElement* DeviceManager::createSpeakerSink()
{
    GstElement* sink = createElement(Speaker);
    return sink ? sink : makeElement("fakesink");
}

} // namespace cvd::rtclib::detail
