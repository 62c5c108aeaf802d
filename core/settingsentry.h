#pragma once

#include <QDataStream>

#include <functional>

namespace cvd::config {

// Moves one piece of state between a settings stream and its global record. An entry without a
// writer is read from old files only.
struct SettingsEntry
{
    std::function<void(QDataStream&)> reader;
    std::function<void(QDataStream&)> writer;
};

} // namespace cvd::config
