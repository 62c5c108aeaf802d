#pragma once

#include "gui/text/link.h"

namespace cvd::base {

class CVDocumentMedia;
class DocumentItem;

// The area of a long message, whose whole text is stored as a document. A click shows the whole
// text in a dialog; it can be saved as a text file.
class HistoryLongMessageLink : public Link
{
public:
    explicit HistoryLongMessageLink(DocumentItem* item)
        : m_item(item)
    {}

    LinkKind kind() const override { return LinkKind::HistoryLongMessage; }
    void onClick() override;
    bool equals(const Link* other) const override;
    void detach() override { m_item = nullptr; }

    CVDocumentMedia* document() const;
    void saveAs() const;

private:
    DocumentItem* m_item;
};

} // namespace cvd::base
