#pragma once

#include <QByteArray>

// What the QR module hands the program: one table per process.
namespace cvd::gui {

struct QrModuleEntry
{
    // The QR code of the UTF-8 text at medium error correction as an SVG picture with a border of
    // that many modules; false when the text is too long for any code.
    bool (*toSvg)(const QByteArray& text, int border, QByteArray* svg);
};

// The one symbol the module exports.
inline constexpr char QrModuleEntrySymbol[] = "cvd_qr_module_entry";

} // namespace cvd::gui
