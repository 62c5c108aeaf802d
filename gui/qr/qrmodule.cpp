/*
 * Draws QR codes through a function table obtained from a separate module, turning the text into
 * UTF-8 and the module's yes or no into a result that also tells a missing module apart.
 */
#include "gui/qr/qrmodule.h"

#include "gui/qr/qrmoduleentry.h"

namespace cvd::gui {

QrModule::QrModule(const QString& programFolder)
    : m_table(QStringLiteral(CVD_QR_MODULE_NAME), QStringLiteral(CVD_QR_MODULE_PATH), programFolder,
              QrModuleEntrySymbol, nullptr, QStringLiteral("QR module"))
{}

QrModule& QrModule::instance()
{
    // Created on the first call and kept until the process ends, so all callers share one module
    // table.
    static QrModule module(ProgramModule::runningProgramFolder());
    return module;
}

QrModule::Result QrModule::toSvg(const QString& text, int border, QByteArray* svg)
{
    const QrModuleEntry* entry = m_table.get();
    if (entry == nullptr) {
        return Result::NoModule;
    }
    return entry->toSvg(text.toUtf8(), border, svg) ? Result::Encoded : Result::TooLong;
}

} // namespace cvd::gui
