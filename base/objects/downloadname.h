#pragma once

#include <QString>

namespace cvd::base {

// A name a sender chose with "_" for each character that reorders or hides what is shown: bidi
// controls, invisible format characters, line and paragraph separators, control characters, the
// blank filler letters; and one plain space for each run of spaces (plain, no-break, em,
// ideographic and the other space separators).
QString replaceHiddenCharacters(const QString& name);

// A sender's file name made safe to create in the download folder: its last path component,
// hidden characters and characters no file system takes replaced, leading dots dropped, device
// names refused, the length capped. "document" when nothing usable is left.
QString safeDownloadName(const QString& fileName);

// A file that runs code when the desktop opens it: a program, a script, a launcher or a shortcut, a
// software centre's package or reference, a disc image; by its extension, its MIME type (from the
// name and the content) or its executable bit.
bool isRunnableFile(const QString& path);

// The "Corvani" folder in the system download folder, made when missing; empty (and logged) when it
// cannot be made.
QString downloadsFolder();

// The first free path for the name in the folder (" (%0)" numbering), or empty when none is free or
// the path would leave the folder.
QString downloadTargetPath(const QString& folder, const QString& fileName);

} // namespace cvd::base
