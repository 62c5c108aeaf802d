#pragma once

#include <QObject>

#include <functional>

namespace cvd::calls {

// What the calls engine asks of the screens, which install it at start-up; unset, the engine
// goes without.
class CallScreenHooks
{
public:
    // Asks the user to rate a call that ended; the answer (0 when declined) goes to the function
    // while the context lives.
    using RatingPrompt = std::function<void(QObject* context, std::function<void(float rating)> answer)>;
    static void setRatingPrompt(RatingPrompt prompt);
    static const RatingPrompt& ratingPrompt();

    // The whiteboard window of the user interface: shown centred on the main window's screen,
    // hidden, and its native window id (0 while there is none).
    struct Whiteboard
    {
        std::function<void()> show;
        std::function<void()> hide;
        std::function<qint64()> windowId;
    };
    static void setWhiteboard(Whiteboard whiteboard);
    static const Whiteboard& whiteboard();
};

} // namespace cvd::calls
