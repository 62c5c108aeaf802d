#pragma once

#include <QString>

namespace cvd {

// Names a data folder of its own for a run (tests, tools/run); the folder rules below apply
// without it.
inline constexpr const char* DataFolderVariable = "CVD_DATA_DIR";

// The install root: the parent of the folder that holds the program.
QString installRootOf(const QString& programFolder);

// The data folder: the one the environment names; for a program run from its build tree the
// install root's "data"; for an installed program $XDG_DATA_HOME/Corvani, as its install root is
// not writable.
QString dataFolderFor(const QString& programFolder);

} // namespace cvd
