/*
 * Lists the X11 screens and windows that can be captured, each with a small still picture.
 * listDesktopSources goes through the given screen areas and then through topLevelWindows, and has
 * takePicture run a short GStreamer pipeline for each. A source whose picture fails stays in the
 * list without a thumbnail. The pixels belong to the returned list, and the thumbnail pointers
 * lead into them. applicationScreens gives areas in the form the listing takes, and holdDisplay
 * keeps a display connection open while its result lives.
 */
#include "calls/rtclib/desktopsources.h"

#include "calls/rtclib/liblog.h"

#include <QGuiApplication>
#include <QScreen>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

// Xlib's macros (None, Bool, Status ...) come last, after every Qt and GStreamer header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace cvd::rtclib::detail {

namespace {

constexpr int MaxThumbnailWidth = 320;
constexpr int MaxThumbnailHeight = 180;
// The limit is for one picture, and pictures are taken one after another: five sources that give
// no frame can take about ten seconds.
constexpr GstClockTime ThumbnailWait = 2 * GST_SECOND;

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// Hides Xlib's type of the same name inside this namespace, which is why the X11 one is written
// ::Window throughout.
struct Window
{
    ::Window xid = 0;
    std::string title;
    int width = 0;
    int height = 0;
};

// The property's items, or nothing when the window does not have it in that type.
template <typename Item>
std::vector<Item> property(Display* display, ::Window window, const char* name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // True asks only for an existing atom. If the server does not know the name, no window can
    // have the property, and the result is 0.
    const Atom atom = XInternAtom(display, name, True);
    std::vector<Item> items;
    // The length counts 32-bit units, so at most 65536 * 4 bytes are read and anything beyond is
    // left out.
    if (atom == 0 || XGetWindowProperty(display, window, atom, 0, 1 << 16, False, type, &actualType, &format,
                                        &count, &left, &data) != Success) {
        return items;
    }
    if (data != nullptr && actualType == type) {
        // Xlib hands over 32-bit items as unsigned long, which is 8 bytes on 64-bit Linux, so
        // window ids have to be read with that Item. Text in 8-bit items is read as char.
        const auto* first = reinterpret_cast<const Item*>(data);
        items.assign(first, first + count);
    }
    // Xlib can return memory even when the type does not match, so it is freed outside that check.
    if (data != nullptr) {
        XFree(data);
    }
    return items;
}

std::string titleOf(Display* display, ::Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const std::vector<char> name = property<char>(display, window, "_NET_WM_NAME", utf8);
    // The UTF-8 title is preferred; the older WM_NAME serves windows that do not set it.
    if (!name.empty()) {
        return std::string(name.begin(), name.end());
    }
    char* plain = nullptr;
    std::string title;
    if (XFetchName(display, window, &plain) != 0 && plain != nullptr) {
        title = plain;
        XFree(plain);
    }
    return title;
}

// The window manager's client list; without a window manager the shown children of the root.
std::vector<Window> topLevelWindows(Display* display)
{
    const ::Window root = DefaultRootWindow(display);
    std::vector<::Window> ids;
    for (const unsigned long id : property<unsigned long>(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        ids.push_back(::Window(id));
    }
    if (ids.empty()) {
        ::Window rootReturn = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) != 0 && children != nullptr) {
            ids.assign(children, children + count);
            XFree(children);
        }
    }
    std::vector<Window> windows;
    for (const ::Window id : ids) {
        XWindowAttributes attributes{};
        // Leaves out windows that are not on view, those that only take input and have no picture,
        // and tiny ones of a single pixel in either direction.
        if (XGetWindowAttributes(display, id, &attributes) == 0 || attributes.map_state != IsViewable ||
            attributes.c_class != InputOutput || attributes.width <= 1 || attributes.height <= 1) {
            continue;
        }
        std::string title = titleOf(display, id);
        if (title.empty()) {
            continue;
        }
        windows.push_back({id, std::move(title), attributes.width, attributes.height});
    }
    return windows;
}

// The largest size of the area's shape that fits 320 x 180, at least 1 x 1.
void thumbnailSize(int width, int height, int& w, int& h)
{
    // Both sizes must be above zero, which the callers' filters ensure. 1280 x 1024 gives
    // min(0.25, 0.17578125) and so 225 x 180. 6400 x 10 gives 0.05, and the height of 0.5 is cut
    // to 0 and raised to 1. A smaller area is enlarged: 160 x 90 becomes 320 x 180.
    const double scale = std::min(double(MaxThumbnailWidth) / width, double(MaxThumbnailHeight) / height);
    w = std::max(1, int(width * scale));
    h = std::max(1, int(height * scale));
}

// One frame of the capture element's description, scaled; false when none came.
bool takePicture(const std::string& capture, int width, int height, DesktopCaptureSource& source)
{
    int w = 0;
    int h = 0;
    thumbnailSize(width, height, w, h);
    // One buffer is enough for a still. BGRx fixes four bytes to a pixel, which the size check
    // below relies on, and sync=false hands the frame over without waiting for the clock.
    const std::string description = capture +
                                    " use-damage=false show-pointer=false num-buffers=1 ! videoconvert ! "
                                    "videoscale ! video/x-raw,format=BGRx,width=" +
                                    std::to_string(w) + ",height=" + std::to_string(h) +
                                    ",pixel-aspect-ratio=1/1 ! appsink name=sink sync=false";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    if (error != nullptr) {
        logWarning(std::string("desktop sources: ") + error->message);
        g_error_free(error);
        // gst_parse_launch can report an error and still return a partly built pipeline, which has
        // to be released too.
        if (pipeline != nullptr) {
            gst_object_unref(pipeline);
        }
        return false;
    }
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    // Blocks until a frame comes, the stream ends or the wait runs out; the last two give null.
    GstSample* sample = gst_app_sink_try_pull_sample(GST_APP_SINK(sink), ThumbnailWait);
    bool taken = false;
    if (sample != nullptr) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer != nullptr &&
            gst_buffer_map(buffer, &map, GST_MAP_READ)) {
            const auto stride = uint32_t(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
            const auto rows = uint32_t(GST_VIDEO_INFO_HEIGHT(&info));
            const int columns = GST_VIDEO_INFO_WIDTH(&info);
            // Makes sure that the copy stays within the mapped memory. At 320 x 180 a row needs at
            // least 1280 bytes, and with that stride the map needs 230400.
            if (columns > 0 && stride >= uint32_t(columns) * 4 && map.size >= size_t(stride) * rows) {
                // Copied, because the mapped memory is valid only until the unmap below. The
                // padding at the end of rows is kept, so readers have to step by
                // thumbnailBytesPerLine.
                source.pixels.assign(map.data, map.data + size_t(stride) * rows);
                source.thumbnailBytesPerLine = stride;
                source.thumbnailWidth = columns;
                source.thumbnailHeight = rows;
                taken = true;
            }
            gst_buffer_unmap(buffer, &map);
        }
        gst_sample_unref(sample);
    }
    // A pipeline has to be back in the NULL state before its last reference goes.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(sink);
    gst_object_unref(pipeline);
    return taken;
}

} // namespace

std::vector<ScreenArea> applicationScreens()
{
    std::vector<ScreenArea> areas;
    // Screens are known only to a GUI application; with none, or with a plain core application,
    // the list is empty.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return areas;
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Qt gives sizes in device-independent pixels, while ximagesrc counts real ones: at a
        // ratio of 1.5, 1280 x 720 becomes 1920 x 1080.
        const qreal ratio = screen->devicePixelRatio();
        areas.push_back(
            {int(g.x() * ratio), int(g.y() * ratio), int(g.width() * ratio), int(g.height() * ratio)});
    }
    return areas;
}

std::shared_ptr<void> holdDisplay()
{
    const char* name = std::getenv("DISPLAY");
    Display* display = name != nullptr && *name != '\0' ? XOpenDisplay(name) : nullptr;
    if (!display) {
        return nullptr;
    }
    // The deleter closes the display with the last copy of the pointer. The void type keeps Xlib's
    // header away from callers.
    return std::shared_ptr<void>(display, [](void* held) { XCloseDisplay(static_cast<Display*>(held)); });
}

DesktopCaptureSourceList listDesktopSources(const std::vector<ScreenArea>& screens)
{
    auto sources = std::make_shared<std::vector<DesktopCaptureSource>>();
    const char* name = std::getenv("DISPLAY");
    DisplayPtr display(name != nullptr && *name != '\0' ? XOpenDisplay(name) : nullptr);
    if (!display) {
        return sources;
    }
    for (size_t i = 0; i < screens.size(); ++i) {
        const ScreenArea& area = screens[i];
        // Empty areas are skipped but still counted, so an id is the position in the given list:
        // with the second of three empty, the ids are 0 and 2.
        if (area.width <= 0 || area.height <= 0) {
            continue;
        }
        DesktopCaptureSource source;
        source.id.kind = 0;
        source.id.sourceId = int64_t(i);
        source.id.screenIndex = int32_t(i);
        // The end coordinates are inclusive, hence the - 1: a screen 1920 wide at x = 0 ends at
        // 1919. The result is not looked at, as a screen without a picture is listed all the same.
        takePicture("ximagesrc startx=" + std::to_string(area.x) + " starty=" + std::to_string(area.y) +
                        " endx=" + std::to_string(area.x + area.width - 1) +
                        " endy=" + std::to_string(area.y + area.height - 1),
                    area.width, area.height, source);
        sources->push_back(std::move(source));
    }
    for (const Window& window : topLevelWindows(display.get())) {
        DesktopCaptureSource source;
        // Kind 1 marks a window and 0 a screen, and the meaning of sourceId follows it: the X11
        // window id here, a list position above.
        source.id.kind = 1;
        source.id.sourceId = int64_t(window.xid);
        source.title = window.title;
        takePicture("ximagesrc xid=" + std::to_string(window.xid), window.width, window.height, source);
        sources->push_back(std::move(source));
    }
    // The pictures' places are fixed once the list no longer grows.
    for (DesktopCaptureSource& source : *sources) {
        source.thumbnail = source.pixels.empty() ? nullptr : source.pixels.data();
    }
    return sources;
}

} // namespace cvd::rtclib::detail
