#include "gui/qr/qrmodule.h"

#include "core/applog.h"
#include "gui/qr/qrmoduleentry.h"

namespace cvd::gui {

QrModule::QrModule(const QString& programFolder)
    : m_module(QStringLiteral(CVD_QR_MODULE_NAME), QStringLiteral(CVD_QR_MODULE_PATH), programFolder)
{}

QrModule& QrModule::instance()
{
    static QrModule module(ProgramModule::runningProgramFolder());
    return module;
}

QrModule::Result QrModule::toSvg(const QString& text, int border, QByteArray* svg)
{
    if (!m_tried) {
        m_tried = true;
        if (m_module.open(QrModuleEntrySymbol) == ProgramModule::Result::Opened) {
            m_entry = reinterpret_cast<const QrModuleEntry* (*)()>(m_module.entry())();
        }
        if (m_entry == nullptr) {
            AppLog::instance()->write(nullptr, 3, true, 0, m_module.failure(QStringLiteral("QR module")));
        }
    }
    if (m_entry == nullptr) {
        return Result::NoModule;
    }
    return m_entry->toSvg(text.toUtf8(), border, svg) ? Result::Encoded : Result::TooLong;
}

} // namespace cvd::gui
