#pragma once

#include <exception>
#include <string>

// The one exception type of the program; only decoding throws it.
class CVException : public std::exception
{
public:
    CVException();
    CVException(std::string location, std::string message);
    ~CVException() override;

    CVException(const CVException&) = default;
    CVException& operator=(const CVException&) = default;

    // "<location> : [<message>]", cut to 511 characters; owned by this object.
    const char* what() const noexcept override;

    std::string location;
    std::string message;

private:
    mutable std::string m_what;
};
