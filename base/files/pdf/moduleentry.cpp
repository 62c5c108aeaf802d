/*
 * Draws the first page of a PDF with Qt PDF and offers that function through a table returned by
 * one exported C function.
 */
#include "base/files/pdfmoduleentry.h"

#include <QPainter>
#include <QPdfDocument>

namespace {

QImage firstPage(const QString& path, int side)
{
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1) {
        return {};
    }
    // A crafted page size must not make the picture unbounded: fit it into the square.
    const QSizeF page = document.pagePointSize(0);
    if (!(page.width() > 0 && page.height() > 0)) {
        return {};
    }
    // A page of 595 x 842 points with side 320 becomes 226 x 320. A very narrow page could round
    // to a width of 0, hence the minimum of 1.
    const QSize size = page.scaled(side, side, Qt::KeepAspectRatio).toSize().expandedTo(QSize(1, 1));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, document.render(0, size));
    return picture;
}

const cvd::net::PdfModuleEntry Entry{&firstPage};

} // namespace

// The name must stay equal to the text of PdfModuleEntrySymbol.
extern "C" Q_DECL_EXPORT const cvd::net::PdfModuleEntry* cvd_pdf_module_entry()
{
    return &Entry;
}
