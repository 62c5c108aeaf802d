/*
 * Forwards preview requests to a function table that m_table supplies from a separately loaded
 * module, and falls back to a null image when there is none.
 */
#include "base/files/pdfmodule.h"

#include "base/files/logcategories.h"
#include "base/files/pdfmoduleentry.h"

namespace cvd::net {

PdfModule::PdfModule(const QString& programFolder)
    : m_table(QStringLiteral(CVD_PDF_MODULE_NAME), QStringLiteral(CVD_PDF_MODULE_PATH), programFolder,
              PdfModuleEntrySymbol, logcat::FileReader, QStringLiteral("PDF module"),
              QStringLiteral("PDF documents are sent without a preview"))
{}

PdfModule& PdfModule::instance()
{
    // Built on the first call, and only once even when several threads arrive together.
    static PdfModule module(ProgramModule::runningProgramFolder());
    return module;
}

const PdfModuleEntry* PdfModule::entry()
{
    return m_table.get();
}

QImage PdfModule::firstPage(const QString& path, int side)
{
    const PdfModuleEntry* module = entry();
    return module != nullptr ? module->firstPage(path, side) : QImage();
}

} // namespace cvd::net
