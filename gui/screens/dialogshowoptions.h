#pragma once

namespace cvd::gui {

// Whether a click beside a shown dialog's card dismisses it.
enum class OutsideClick : int
{
    Ignored = 0,
    Closes = 1,
};

// Whether the open and waiting dialogs are closed and deleted before another one shows.
enum class OtherDialogs : int
{
    Kept = 0,
    Closed = 1,
};

} // namespace cvd::gui
