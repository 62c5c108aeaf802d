#include "base/files/pdfmodule.h"

#include "base/files/logcategories.h"
#include "base/files/pdfmoduleentry.h"
#include "core/applog.h"

#include <QMutexLocker>

namespace cvd::net {

PdfModule::PdfModule(const QString& programFolder)
    : m_module(QStringLiteral(CVD_PDF_MODULE_NAME), QStringLiteral(CVD_PDF_MODULE_PATH), programFolder)
{}

PdfModule& PdfModule::instance()
{
    static PdfModule module(ProgramModule::runningProgramFolder());
    return module;
}

const PdfModuleEntry* PdfModule::entry()
{
    const QMutexLocker locker(&m_mutex);
    if (m_tried) {
        return m_entry;
    }
    m_tried = true;
    if (m_module.open(PdfModuleEntrySymbol) == ProgramModule::Result::Opened) {
        using EntryFunction = const PdfModuleEntry* (*)();
        m_entry = reinterpret_cast<EntryFunction>(m_module.entry())();
    }
    if (m_entry == nullptr) {
        AppLog::instance()->write(logcat::FileReader, 3, true, 0,
                                  m_module.failure(QStringLiteral("PDF module")) +
                                      QStringLiteral(": PDF documents are sent without a preview"));
    }
    return m_entry;
}

QImage PdfModule::firstPage(const QString& path, int side)
{
    const PdfModuleEntry* module = entry();
    return module != nullptr ? module->firstPage(path, side) : QImage();
}

} // namespace cvd::net
