#pragma once

namespace cvd {

// The level a log line is written at; its name heads the line (Plain writes none). The values
// are what the FFmpeg module's log sink carries across.
enum class LogLevel : int
{
    Plain = 0,
    Info = 1,
    Warn = 2,
    Error = 3,
    Critical = 4,
};

} // namespace cvd
