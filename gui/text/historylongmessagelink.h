#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVDocumentMedia;
class DocumentItem;

// The area of a long message, whose whole text is stored as a document. It can be saved as a text
// file; the dialog that shows the whole text on a click is not built yet, so a click does nothing.
class HistoryLongMessageLink : public Link
{
public:
    explicit HistoryLongMessageLink(DocumentItem* item)
        : m_item(item)
    {}

    qint32 kind() const override { return 2; }
    void onClick() override {}
    bool equals(const Link* other) const override;
    void detach() override { m_item = nullptr; }

    CVDocumentMedia* document() const;
    void saveAs() const;

private:
    DocumentItem* m_item;
};

} // namespace cvd::base
