#include "core/textpatterns.h"

#include <string>

namespace cvd {

namespace {

// The RFC 822 address grammar, composed into one expression. Comments must have been replaced
// by white space; the atom ends in a zero-width assertion so that the engine does not hang.
std::string rfc822AddressPattern()
{
    const std::string lwsp = R"((?:(?:\r\n)?[ \t]))";
    const std::string specials = R"(()<>@,;:\\".\[\])";
    const std::string controls = R"(\000-\031)";

    const std::string dtext = R"([^\[\]\r\\])";
    const std::string domainLiteral = R"(\[()" + dtext + R"(|\\.)*\])" + lwsp + "*";
    const std::string quotedString = R"("(?:[^\"\r\\]|\\.|)" + lwsp + ")*\"" + lwsp + "*";
    const std::string atom =
        "[^" + specials + " " + controls + "]+(?:" + lwsp + R"(+|\Z|(?=[\[")" + specials + "]))";
    const std::string word = "(?:" + atom + "|" + quotedString + ")";
    const std::string localPart = word + R"((?:\.)" + lwsp + "*" + word + ")*";

    const std::string subDomain = "(?:" + atom + "|" + domainLiteral + ")";
    const std::string domain = subDomain + R"((?:\.)" + lwsp + "*" + subDomain + ")*";

    const std::string addrSpec = localPart + "@" + lwsp + "*" + domain;

    const std::string phrase = word + "*";
    const std::string route = "(?:@" + domain + "(?:,@" + lwsp + "*" + domain + ")*:" + lwsp + "*)";
    const std::string routeAddr = R"(\<)" + lwsp + "*" + route + "?" + addrSpec + R"(\>)" + lwsp + "*";
    const std::string mailbox = "(?:" + addrSpec + "|" + phrase + routeAddr + ")";

    const std::string group = phrase + ":" + lwsp + "*(?:" + mailbox + R"((?:,\s*)" + mailbox + R"()*)?;\s*)";
    const std::string address = "(?:" + mailbox + "|" + group + ")";

    return lwsp + "*" + address;
}

} // namespace

const char* emailPattern()
{
    static const std::string pattern =
        "(?=[\\s\\S]{0," + std::to_string(EmailMaxLength) + "}\\z)" + rfc822AddressPattern();
    return pattern.c_str();
}

const char* urlPattern()
{
    // The path is one repetition: a repeated group of a repetition backtracks without end.
    return R"(^(https?:\/\/)?([\da-z\.-]+)\.([a-z\.]{2,6})([\/\w \.-]*)\/?$)";
}

const char* urlLikePattern()
{
    return R"(^(?:([a-zA-Z]+):\/\/)?[^\s\/$.?#]+\.[^\s]+$)";
}

const char* passwordPattern()
{
    return R"(^(?=.*[A-Za-z])(?=.*\d)[A-Za-z\d]{8,}$)";
}

const char* phonePattern()
{
    return R"(^\+?\d{1,4}?[-.\s]?\(?\d{1,3}?\)?[-.\s]?\d{1,4}[-.\s]?\d{1,4}[-.\s]?\d{1,9}$)";
}

} // namespace cvd
