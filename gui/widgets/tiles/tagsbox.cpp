/*
 * Holds tags as tiles and mirrors their texts in a map under the same ids. insertTag() and
 * onTagClosed() change tile and map together, so the two stay in step. Selection and closing
 * arrive as signals of the base widget and go out again with the tag's text.
 */
#include "gui/widgets/tiles/tagsbox.h"

#include "gui/widgets/scaledpx.h"
#include "gui/widgets/tiles/tagitem.h"

namespace cvd::gui {

TagsBox::TagsBox(QWidget* parent, const StyleFont& font)
    : TileLayoutWidget(parent, px(26))
    , m_tagFont(font)
{
    setTileSpacing(px(6));
    setMaxRowHeight(px(26));
    setFrameWidth(0);
    setColumns(0);
    setCloseButtonMode(CloseOnEvery);
    setAccessibleName(tr("Tags"));
    connect(this, &TileLayoutWidget::itemSelected, this,
            [this](qint64 id) { emit tagSelected(id, textOf(id)); });
    connect(this, &TileLayoutWidget::itemClosed, this, &TagsBox::onTagClosed);
}

QString TagsBox::textOf(qint64 id) const
{
    const auto* tag = static_cast<const TagItem*>(item(id));
    return tag != nullptr ? tag->text() : QString();
}

bool TagsBox::insertTag(const QString& text)
{
    // The id is used up even if the insertion is refused, which leaves a gap but never repeats an
    // id.
    const qint64 id = m_nextId++;
    auto* tag = new TagItem(this, text);
    if (!addItem(id, tag)) {
        delete tag;
        return false;
    }
    m_tags.insert(id, text);
    return true;
}

void TagsBox::addTag(const QString& text)
{
    if (text.isEmpty()) {
        return;
    }
    const QString trimmed = text.trimmed();
    if (m_tags.values().contains(trimmed)) {
        return;
    }
    if (insertTag(trimmed)) {
        update();
    }
}

bool TagsBox::hasTag(const QString& text) const
{
    return m_tags.values().contains(text.trimmed());
}

void TagsBox::setTags(const QStringList& list)
{
    clear();
    m_tags.clear();
    for (const QString& text : list) {
        // Goes straight to insertTag(), which does not compare texts, so duplicates in the list
        // are kept.
        insertTag(text.trimmed());
    }
    update();
}

void TagsBox::onTagClosed(qint64 id)
{
    // Read before the removal, as textOf() needs the tile that is deleted below.
    const QString text = textOf(id);
    TileLayoutItem* tag = item(id);
    if (removeItem(id)) {
        delete tag;
        m_tags.remove(id);
        update();
    }
    emit tagDeleted(id, text);
}

} // namespace cvd::gui
