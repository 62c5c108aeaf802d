/*
 * Wraps a GiphyBrowserContent in a scroll area and keeps it told which part of it is in view. A
 * search starts from the top, scrolling moves the visible rectangle and asks for further pages
 * near the end, and itemSelected passes a pick on. The content is emptied both before the box
 * shows and after it has faded out.
 */
#include "gui/history/giphybrowser.h"

#include "gui/history/giphybrowsercontent.h"
#include "gui/style/guistyle.h"
#include "gui/widgets/scrollarea.h"

#include <QScrollBar>

namespace cvd::gui {

namespace {

constexpr int Width = 350;
constexpr int Height = 330;
constexpr int Inset = 3;
// The scroll bar's width: 4 up to 125 %, 6 at 150 %, 8 at 200 %.
int scrollBarWidth()
{
    // The limits lie between the listed scales, so 175 % still gets 6 and small rounding errors in
    // the scale do not matter.
    const float scale = guiStyle().scale();
    return scale < 1.4f ? 4 : (scale < 1.9f ? 6 : 8);
}

} // namespace

GiphyBrowser::GiphyBrowser(QWidget* parent, base::Context* context)
    : ToolBox(parent)
    , m_scrollArea(new ScrollArea(this, ScrollArea::NarrowBar))
    , m_content(new GiphyBrowserContent(m_scrollArea, context))
{
    setAccessibleName(tr("GIFs"));
    m_scrollArea->setWidget(m_content);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &GiphyBrowser::onContentScroll);
    connect(m_content, &GiphyBrowserContent::itemSelected, this, &GiphyBrowser::itemSelected);
    // Queued, so the content is emptied from the event loop, after the handling of the fade-out is
    // done.
    connect(this, &ToolBox::fadedOut, m_content, &GiphyBrowserContent::reset, Qt::QueuedConnection);
}

QRect GiphyBrowser::visibleRect(int value) const
{
    return QRect(QPoint(0, value), m_scrollArea->contentsRect().size());
}

void GiphyBrowser::search(int type, const QString& query)
{
    // The bar sends valueChanged only if its value changes, so the visible rectangle is also set
    // directly. Both happen before the search, which then starts with the top of the content in
    // view.
    m_scrollArea->verticalScrollBar()->setValue(0);
    m_content->setVisibleRect(visibleRect(0));
    m_content->search(type, query);
}

base::CVGiphyMedia* GiphyBrowser::item(qint64 id) const
{
    return m_content->item(id);
}

int GiphyBrowser::contentWidth() const
{
    return Width;
}

int GiphyBrowser::contentHeight() const
{
    return Height;
}

void GiphyBrowser::onContentScroll(int value)
{
    m_content->setVisibleRect(visibleRect(value));
    m_content->update();
    // With a maximum of 500 the next page is requested from value 420 on; with a maximum of 80 or
    // less, at every scroll.
    if (value >= m_scrollArea->verticalScrollBar()->maximum() - 80) {
        m_content->loadMoreItems(GiphyBrowserContent::NextPage);
    }
}

void GiphyBrowser::prepareToShow()
{
    ToolBox::prepareToShow();
    m_scrollArea->verticalScrollBar()->setValue(0);
    m_content->reset();
    m_content->setVisibleRect(visibleRect(0));
}

void GiphyBrowser::layoutContent()
{
    const QRect inner = contentRect();
    // The left, top and bottom gaps are a, the right one is a - Inset, which puts the scroll bar
    // nearer the edge. With a bar width of 4, a is the shadow plus 5 and the right gap the shadow
    // plus 2.
    const int a = shadowSize() + Inset + scrollBarWidth() / 2;
    m_scrollArea->setGeometry(inner.left() + a, inner.top() + a, inner.width() - (2 * a - Inset),
                              inner.height() - 2 * a);
    // The contents rectangle is right before the box is first shown; the viewport follows later.
    const QRect view = m_scrollArea->contentsRect();
    m_content->setAvailableWidth(view.width(), true);
    // Without tiles the grid fills the view, so that its state text shows.
    m_content->setEmptyHeight(view.height());
}

} // namespace cvd::gui
