#pragma once

#include <QString>

namespace cvd::gui {

// What may be done with a downloaded file of a chat before the desktop opens it with the default
// program for the kind its sender declared (0 none, 1 image, 2 audio, 3 video).
enum class ReceivedFileVerdict
{
    Open,
    Missing,
    // A program, a script or a launcher: never opened from the chat.
    Runnable,
    // Its content or name says another kind than the one declared.
    KindMismatch,
};

// The kind is judged from the file's content and its name, never from the sender's word alone; a
// file of no declared kind is only checked for what it runs. The menu's "Open" and a row's click
// both ask it.
ReceivedFileVerdict checkReceivedFile(const QString& path, int declaredKind);

} // namespace cvd::gui
