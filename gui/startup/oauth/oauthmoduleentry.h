#pragma once

#include <QtGlobal>

// What the OAuth module hands the program: one table per process.
namespace cvd::gui {

class OAuthCodeFlow;

struct OAuthModuleEntry
{
    // A new flow whose reply handler listens on the port of the loopback address (0: a free one);
    // the caller owns it.
    OAuthCodeFlow* (*createFlow)(quint16 replyPort);
};

// The one symbol the module exports.
inline constexpr char OAuthModuleEntrySymbol[] = "cvd_oauth_module_entry";

} // namespace cvd::gui
