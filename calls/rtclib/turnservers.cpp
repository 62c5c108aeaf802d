#include "calls/rtclib/turnservers.h"

#include <glib.h>

namespace cvd::rtclib::detail {

namespace {

struct Parts
{
    std::string scheme;
    std::string address; // host, port and query
};

bool split(const std::string& url, Parts& parts)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    parts.scheme = url.substr(0, colon);
    parts.address = url.substr(colon + 1);
    while (parts.address.rfind("/", 0) == 0) {
        parts.address.erase(0, 1);
    }
    const bool known = parts.scheme == "turn" || parts.scheme == "turns" || parts.scheme == "stun";
    return known && !parts.address.empty() && parts.address.find_first_of("@ /") == std::string::npos;
}

std::string escaped(const std::string& text)
{
    gchar* escapedText = g_uri_escape_string(text.c_str(), nullptr, FALSE);
    const std::string result = escapedText;
    g_free(escapedText);
    return result;
}

} // namespace

std::string webrtcbinServerUrl(const TurnServer& server)
{
    Parts parts;
    if (!split(server.url, parts)) {
        return {};
    }
    if (parts.scheme == "stun") {
        return "stun://" + parts.address;
    }
    return parts.scheme + "://" + escaped(server.username) + ":" + escaped(server.password) + "@" +
           parts.address;
}

std::string loggableServerUrl(const TurnServer& server)
{
    Parts parts;
    if (!split(server.url, parts)) {
        return "(not a server address)";
    }
    const size_t end = parts.address.find_first_of(":?");
    return parts.scheme + ":" + parts.address.substr(0, end);
}

} // namespace cvd::rtclib::detail
