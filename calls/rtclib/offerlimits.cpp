/*
 * Judges a peer's offer in two steps: offerSizeRefusal by its byte count, and offerRefusal by the
 * media lines of the parsed message. Both return the reason as text, and an empty string means the
 * offer passes. The media check counts the lines by kind first and looks at BUNDLE groups only
 * when there are at least two lines.
 */
#include "calls/rtclib/offerlimits.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace cvd::rtclib::detail {

namespace {

// The mids of the offer's BUNDLE groups, and how many groups there are.
struct Bundle
{
    int groups = 0;
    std::vector<std::string> mids;
};

Bundle bundleOf(const GstSDPMessage* offer)
{
    Bundle bundle;
    for (guint i = 0; i < gst_sdp_message_attributes_len(offer); ++i) {
        const GstSDPAttribute* attribute = gst_sdp_message_get_attribute(offer, i);
        if (g_strcmp0(attribute->key, "group") != 0 || !attribute->value) {
            continue;
        }
        // "BUNDLE 0 1" splits into three tokens and gives the mids 0 and 1; another kind of group,
        // such as "LS 0 1", is not counted. Empty tokens from doubled spaces are dropped.
        gchar** tokens = g_strsplit(attribute->value, " ", -1);
        if (tokens[0] && std::strcmp(tokens[0], "BUNDLE") == 0) {
            ++bundle.groups;
            for (gchar** token = tokens + 1; *token; ++token) {
                if (**token) {
                    bundle.mids.emplace_back(*token);
                }
            }
        }
        g_strfreev(tokens);
    }
    return bundle;
}

bool isBundled(const GstSDPMedia* media, const Bundle& bundle)
{
    if (gst_sdp_media_get_port(media) == 0) {
        return true;
    }
    const gchar* mid = gst_sdp_media_get_attribute_val(media, "mid");
    return mid && std::find(bundle.mids.begin(), bundle.mids.end(), mid) != bundle.mids.end();
}

} // namespace

std::string offerSizeRefusal(size_t bytes)
{
    // The limit itself passes: 32768 bytes are taken, 32769 refused.
    if (bytes <= offerlimits::MaxBytes) {
        return {};
    }
    return "an offer of " + std::to_string(bytes) + " bytes, more than " +
           std::to_string(offerlimits::MaxBytes);
}

std::string offerRefusal(const GstSDPMessage* offer)
{
    const guint lines = gst_sdp_message_medias_len(offer);
    int audio = 0;
    int video = 0;
    for (guint i = 0; i < lines; ++i) {
        const gchar* kind = gst_sdp_media_get_media(gst_sdp_message_get_media(offer, i));
        if (g_strcmp0(kind, "audio") == 0) {
            ++audio;
        } else if (g_strcmp0(kind, "video") == 0) {
            ++video;
        } else {
            return "a media line of another kind than audio or video";
        }
    }
    // One audio and four video lines are refused with "1 audio and 4 video lines, more than 1 and
    // 3".
    if (audio > offerlimits::MaxAudioLines || video > offerlimits::MaxVideoLines) {
        return std::to_string(audio) + " audio and " + std::to_string(video) + " video lines, more than " +
               std::to_string(offerlimits::MaxAudioLines) + " and " +
               std::to_string(offerlimits::MaxVideoLines);
    }
    // A single line has nothing to be bundled with, so it needs no group.
    if (lines < 2) {
        return {};
    }
    const Bundle bundle = bundleOf(offer);
    for (guint i = 0; i < lines; ++i) {
        // Two groups are refused even if each line is in one of them, as each group would have its
        // own transport.
        if (bundle.groups != 1 || !isBundled(gst_sdp_message_get_media(offer, i), bundle)) {
            return "media lines outside one BUNDLE group";
        }
    }
    return {};
}

} // namespace cvd::rtclib::detail
