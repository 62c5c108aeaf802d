#include "gui/qr/qrmoduleentry.h"

// Debian's build of the library keeps its SVG writer behind this switch.
#define QRCODEGEN_COMPAT
#include <qrcodegen/qrcodegen.hpp>

#include <stdexcept>

namespace {

bool toSvg(const QByteArray& text, int border, QByteArray* svg)
{
    try {
        const qrcodegen::QrCode code =
            qrcodegen::QrCode::encodeText(text.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
        *svg = QByteArray::fromStdString(code.toSvgString(border));
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

const cvd::gui::QrModuleEntry Entry{&toSvg};

} // namespace

extern "C" Q_DECL_EXPORT const cvd::gui::QrModuleEntry* cvd_qr_module_entry()
{
    return &Entry;
}
