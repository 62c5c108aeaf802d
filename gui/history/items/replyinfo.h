#pragma once

#include "gui/text/link.h"
#include "gui/text/richtext.h"

#include <QCoreApplication>
#include <QSharedPointer>

class QPainter;
class QPen;

namespace cvd::base {
class AbstractPhoto;
class HistoryMessage;
} // namespace cvd::base

namespace cvd::gui {

// The preview of the message a reply answers: a bar, a thumbnail, the author and one line.
class ReplyInfo
{
    Q_DECLARE_TR_FUNCTIONS(History)

public:
    // Null when the replied message is not known.
    void setMessage(base::HistoryMessage* replied);
    const RichText& name() const { return m_name; }
    const RichText& text() const { return m_text; }
    const base::LinkPtr& link() const { return m_link; }
    const QSharedPointer<base::AbstractPhoto>& thumbnail() const { return m_thumbnail; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    void paint(QPainter& painter, int x, int y, int width, const QPen& barPen) const;

private:
    RichText m_name;
    RichText m_text;
    base::LinkPtr m_link;
    QSharedPointer<base::AbstractPhoto> m_thumbnail;
    int m_height = 0;
};

} // namespace cvd::gui
