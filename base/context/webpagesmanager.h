#pragma once

#include <QtGlobal>

namespace cvd::base {

// The requests of link previews by id that a preview shown while pending makes. Stands in for the
// context's link-preview manager until it is built; Context::webpagesManager gives null until then.
class WebpagesManager
{
public:
    virtual ~WebpagesManager() = default;

    // Asks the server for the preview; one request per id is in flight.
    virtual void load(qint64 id) = 0;
    // A request for the id is pending or waits to be repeated.
    virtual bool isLoading(qint64 id) const = 0;

protected:
    WebpagesManager() = default;
    WebpagesManager(const WebpagesManager&) = delete;
    WebpagesManager& operator=(const WebpagesManager&) = delete;
};

} // namespace cvd::base
