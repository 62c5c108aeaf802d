#pragma once

// The folders QFINDTESTDATA searches, defined by each test program's generated source. The build
// folder is the compiler's working folder, which a relative __FILE__ is relative to.
extern const char cvdTestcaseBuildDir[];
extern const char cvdTestcaseSourceDir[];
