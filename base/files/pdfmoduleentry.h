#pragma once

#include <QImage>
#include <QString>

// What the PDF module hands the program: one table per process.
namespace cvd::net {

struct PdfModuleEntry
{
    // The first page of a PDF file drawn on white, fitted into a square of the side; null when
    // the file is no PDF with a page of positive size.
    QImage (*firstPage)(const QString& path, int side);
};

// The one symbol the module exports.
inline constexpr char PdfModuleEntrySymbol[] = "cvd_pdf_module_entry";

} // namespace cvd::net
