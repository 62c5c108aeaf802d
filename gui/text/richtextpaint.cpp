#include "gui/text/richtext.h"
#include "gui/text/textrenderer.h"

namespace cvd::gui {

void RichText::paint(QPainter& painter, int left, int top, int width, Qt::Alignment align, int visibleTop,
                     int visibleBottom, TextRange selection) const
{
    TextRenderer(&painter, *this).run(left, top, width, align, visibleTop, visibleBottom, selection);
}

void RichText::paintElided(QPainter& painter, int left, int top, int width, int lines, Qt::Alignment align,
                           int visibleTop, int visibleBottom, int trimCount, TextRange marked) const
{
    if (lines <= 0 || m_font.isNull()) {
        return;
    }
    TextRenderer renderer(&painter, *this);
    const int height = m_font->height;
    if (visibleBottom < 0 || visibleBottom > (lines - 1) * height) {
        visibleBottom = lines * height;
        renderer.elideAtEnd = true;
        renderer.trimCount = trimCount;
    }
    renderer.run(left, top, width, align, visibleTop, visibleBottom, marked);
}

RichText::LinkHolder RichText::linkAt(int x, int y, int width, Qt::Alignment align) const
{
    LinkHolder link;
    if (m_font.isNull() || x < 0 || x >= width || y < 0) {
        return link;
    }
    TextRenderer renderer(nullptr, *this);
    renderer.probeX = x << 6;
    renderer.probeY = y;
    renderer.probeLink = &link;
    renderer.run(0, 0, width, align, y, y + 1, TextRange{});
    return link;
}

void RichText::linkStateAt(LinkHolder& link, bool& overText, int x, int y, int width,
                           Qt::Alignment align) const
{
    link.reset();
    overText = false;
    if (m_font.isNull() || x < 0 || x >= width || y < 0) {
        return;
    }
    TextRenderer renderer(nullptr, *this);
    renderer.probeX = x << 6;
    renderer.probeY = y;
    renderer.probeLink = &link;
    renderer.probeOverText = &overText;
    renderer.run(0, 0, width, align, y, y + 1, TextRange{});
}

void RichText::symbolAt(quint16& position, bool& caretAfter, bool& overCharacter, int x, int y, int width,
                        Qt::Alignment align) const
{
    position = 0;
    caretAfter = false;
    overCharacter = false;
    if (m_font.isNull() || y < 0) {
        return;
    }
    TextRenderer renderer(nullptr, *this);
    renderer.probeX = x * 64;
    renderer.probeY = y;
    renderer.probePosition = &position;
    renderer.probeCaretAfter = &caretAfter;
    renderer.probeOverCharacter = &overCharacter;
    renderer.run(0, 0, width, align, y, y + 1, TextRange{});
}

} // namespace cvd::gui
