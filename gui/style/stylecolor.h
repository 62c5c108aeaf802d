#pragma once

#include <QBrush>
#include <QColor>
#include <QPen>

namespace cvd::gui {

// One distinct colour with its ready pen and solid brush.
struct StyleColorData
{
    explicit StyleColorData(const QColor& c);

    QColor color;
    QPen pen;
    QBrush brush;
};

// A colour handle: shared records live in a process-wide cache and are never freed; an owned
// record belongs to its handle (the results of darker, lighter and setColor).
class StyleColor
{
public:
    StyleColor() = default;
    StyleColor(QRgb rgba);
    StyleColor(int red, int green, int blue, int alpha = 255);
    StyleColor(const QColor& color);
    StyleColor(Qt::GlobalColor color);
    StyleColor(const StyleColor& other);
    StyleColor& operator=(const StyleColor& other);
    ~StyleColor();

    bool isNull() const { return m_data == nullptr; }
    bool isOwned() const { return m_owned; }
    const StyleColorData* data() const { return m_data; }

    // Null for a null handle.
    QColor color() const { return m_data ? m_data->color : QColor(); }
    const QBrush& brush() const;
    const QPen& pen() const;

    StyleColor darker(int factor) const;
    StyleColor lighter(int factor) const;
    // The same colour with alpha (1 - t) x 255, from the cache.
    StyleColor withTransparency(float t) const;
    // Makes the handle own a record of its own and sets it; cache records stay untouched.
    void setColor(const QColor& color);

private:
    static StyleColor owned(const QColor& color);
    void release();

    StyleColorData* m_data = nullptr;
    bool m_owned = false;
};

} // namespace cvd::gui
