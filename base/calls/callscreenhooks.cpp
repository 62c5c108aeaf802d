/*
 * Keeps the screens' callbacks in function-local statics: a setter moves the new value over the
 * old one, and a getter returns a reference to that same storage, so a held reference shows later
 * replacements. Nothing here locks.
 */
#include "base/calls/callscreenhooks.h"

namespace cvd::calls {

namespace {

CallScreenHooks::RatingPrompt& storedPrompt()
{
    static CallScreenHooks::RatingPrompt prompt;
    return prompt;
}

CallScreenHooks::Whiteboard& storedWhiteboard()
{
    static CallScreenHooks::Whiteboard whiteboard;
    return whiteboard;
}

} // namespace

void CallScreenHooks::setRatingPrompt(RatingPrompt prompt)
{
    storedPrompt() = std::move(prompt);
}

const CallScreenHooks::RatingPrompt& CallScreenHooks::ratingPrompt()
{
    return storedPrompt();
}

void CallScreenHooks::setWhiteboard(Whiteboard whiteboard)
{
    storedWhiteboard() = std::move(whiteboard);
}

const CallScreenHooks::Whiteboard& CallScreenHooks::whiteboard()
{
    return storedWhiteboard();
}

} // namespace cvd::calls
