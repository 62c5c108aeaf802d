#pragma once

#include "gui/style/stylefont.h"
#include "gui/widgets/tiles/tilelayoutwidget.h"

#include <QMap>
#include <QStringList>

namespace cvd::gui {

// A wrapping set of removable tags; ids only grow and are never reused.
class TagsBox : public TileLayoutWidget
{
    Q_OBJECT

public:
    TagsBox(QWidget* parent, const StyleFont& font);

    // Trimmed; an empty text or one already held is not added.
    void addTag(const QString& text);
    bool hasTag(const QString& text) const;
    QStringList tags() const { return m_tags.values(); }
    // Every text of the list, trimmed, in place of the tags held.
    void setTags(const QStringList& list);
    const StyleFont& tagFont() const { return m_tagFont; }

signals:
    void tagSelected(qint64 id, const QString& tag);
    void tagDeleted(qint64 id, const QString& tag);

private:
    bool insertTag(const QString& text);
    void onTagClosed(qint64 id);
    QString textOf(qint64 id) const;

    StyleFont m_tagFont;
    QMap<qint64, QString> m_tags;
    qint64 m_nextId = 0;
};

} // namespace cvd::gui
