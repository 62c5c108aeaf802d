#include "calls/rtclib/vp8frames.h"

#include "calls/rtclib/liblog.h"
#include "calls/rtclib/rtctypes.h"

#include <string>

namespace cvd::rtclib::detail {

namespace {

// One guarded pad's state; the probe is called on the pad's streaming thread only.
struct KeyFrameGuard
{
    int32_t stream = 0;
    bool dropping = false;
    bool logged = false;
};

// Whether the frame goes on: a key frame in range ends a drop, one out of range starts one.
bool passes(KeyFrameGuard& guard, GstBuffer* buffer)
{
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return !guard.dropping;
    }
    const Vp8Header header = readVp8Header(map.data, map.size);
    gst_buffer_unmap(buffer, &map);
    if (!header.keyFrame) {
        return !guard.dropping;
    }
    guard.dropping = !isFrameSizeInRange(header.width, header.height);
    if (guard.dropping && !guard.logged) {
        guard.logged = true;
        logWarning("rtclib: stream " + std::to_string(guard.stream) + " drops key frames of " +
                   std::to_string(header.width) + " x " + std::to_string(header.height) +
                   " and of any other size out of range before decoding");
    }
    return !guard.dropping;
}

GstPadProbeReturn onFrames(GstPad*, GstPadProbeInfo* info, gpointer data)
{
    auto& guard = *static_cast<KeyFrameGuard*>(data);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        return !buffer || passes(guard, buffer) ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
    }
    GstBufferList* list = GST_PAD_PROBE_INFO_BUFFER_LIST(info);
    if (!list) {
        return GST_PAD_PROBE_OK;
    }
    list = gst_buffer_list_make_writable(list);
    GST_PAD_PROBE_INFO_DATA(info) = list;
    gst_buffer_list_foreach(
        list,
        [](GstBuffer** buffer, guint, gpointer data) -> gboolean {
            if (!passes(*static_cast<KeyFrameGuard*>(data), *buffer)) {
                gst_buffer_unref(*buffer);
                *buffer = nullptr;
            }
            return TRUE;
        },
        &guard);
    return gst_buffer_list_length(list) > 0 ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

} // namespace

Vp8Header readVp8Header(const uint8_t* data, size_t size)
{
    Vp8Header header;
    header.keyFrame = size > 0 && (data[0] & 1) == 0;
    // A key frame's three bytes of frame tag, its start code, then 14 bits each of width and height
    // (the two bits above them scale the output, not the decoded size).
    if (header.keyFrame && size >= 10 && data[3] == 0x9d && data[4] == 0x01 && data[5] == 0x2a) {
        header.width = (data[6] | (data[7] << 8)) & 0x3fff;
        header.height = (data[8] | (data[9] << 8)) & 0x3fff;
    }
    return header;
}

void dropKeyFramesOutOfRange(GstPad* pad, int32_t stream)
{
    auto* guard = new KeyFrameGuard;
    guard->stream = stream;
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_BUFFER_LIST),
                      &onFrames, guard, [](gpointer data) { delete static_cast<KeyFrameGuard*>(data); });
}

} // namespace cvd::rtclib::detail
