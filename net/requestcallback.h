#pragma once

namespace tl::core {
class TLstream;
}

namespace cvd {
class Error;
}

namespace cvd::net {

// What a session hands a request's answer or error to, on the GUI thread.
class RequestCallback
{
public:
    virtual ~RequestCallback() = default;

    virtual void onError(const Error& error) = 0;
    // The read cursor of the stream stands at the boxed result object.
    virtual void onResult(tl::core::TLstream& stream) = 0;

protected:
    RequestCallback() = default;
    RequestCallback(const RequestCallback&) = default;
    RequestCallback& operator=(const RequestCallback&) = default;
};

} // namespace cvd::net
