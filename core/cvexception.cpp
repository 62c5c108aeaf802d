#include "cvexception.h"

namespace {
constexpr std::size_t MaxWhatLength = 511;
}

CVException::CVException()
    : CVException("unknown location", "unknown error")
{}

CVException::CVException(std::string location, std::string message)
    : location(std::move(location))
    , message(std::move(message))
{}

CVException::~CVException() = default;

const char* CVException::what() const noexcept
{
    m_what = location + " : [" + message + "]";
    if (m_what.size() > MaxWhatLength) {
        m_what.resize(MaxWhatLength);
    }
    return m_what.c_str();
}
