#pragma once

#include "calls/rtclib/ivideorenderer.h"

#include <gst/gst.h>

#include <array>
#include <functional>
#include <mutex>

namespace cvd::rtclib::detail {

// The end of one video branch: frames cut to the shape, converted and scaled (scaled first when
// shown smaller) to the size the sink shows (setFrameSize), in the order B, G, R, unused, into an appsink,
// and handed to the sink that the program sets. The first frame announces the renderer. A tap, when given,
// gets every frame at the source's size through a branch of its own, which converts only the frames it wants
// (the recorder's copies while it records).
class VideoRenderer : public IVideoRenderer
{
public:
    struct FrameTap
    {
        std::function<bool()> wanted;
        std::function<void(const uint8_t* data, int32_t width, int32_t height, int32_t stride,
                           int64_t timestampUs)>
            frame;
    };

    VideoRenderer(VideoRendererType type, std::function<void()> firstFrame, FrameTap tap = {});
    ~VideoRenderer() override;

    VideoRendererType type() const override { return m_type; }
    void setSink(IVideoFrameSink* sink) override;
    void setFrameSize(int32_t width, int32_t height) override;
    void stop() override;

    // Adds the renderer's elements to the bin and links them after upstream (a tee or an element
    // with one source pad). With async false the sinks join a playing pipeline without prerolling.
    void link(GstElement* bin, GstElement* upstream, bool async);

    // The appsink of the shown frames, owned by the renderer; the branch's pipeline holds it too.
    GstElement* element() const { return m_appsink; }

private:
    static GstFlowReturn onSample(GstElement* appsink, gpointer self);
    static GstFlowReturn onTapSample(GstElement* appsink, gpointer self);
    static GstPadProbeReturn onTapBuffer(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn onCropInput(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    // The cut and the size of the shown frames, for the asked size and the source's; under m_sizeMutex,
    // on the branch's streaming thread.
    void applySize();
    void handle(GstSample* sample);
    void handleTap(GstSample* sample);

    const VideoRendererType m_type;
    GstElement* m_crop;
    // The size a frame shown smaller is scaled to before its conversion.
    GstElement* m_shrunk;
    GstElement* m_filter;
    GstElement* m_appsink;
    GstElement* m_tapSink = nullptr;
    GstPad* m_cropPad = nullptr;
    gulong m_cropProbe = 0;
    GstPad* m_tapPad = nullptr;
    gulong m_tapProbe = 0;
    std::function<void()> m_firstFrame;
    FrameTap m_tap;
    std::mutex m_mutex;
    IVideoFrameSink* m_sink = nullptr;
    bool m_stopped = false;
    bool m_announced = false;
    std::mutex m_sizeMutex;
    int32_t m_width = 0;
    int32_t m_height = 0;
    // A size asked and not yet given to the elements.
    bool m_sizePending = false;
    int32_t m_sourceWidth = 0;
    int32_t m_sourceHeight = 0;
    // The cut (left, right, top, bottom), the size and the size converted at, last given to the elements.
    std::array<int, 8> m_applied{};
};

} // namespace cvd::rtclib::detail
