/*
 * Captures the text painted on the device, with its position and font, so that a test can compare
 * it without looking at pixels. A QPainter opened on it gets the inner engine, whose drawTextItem
 * appends to one list, while pixmaps, paths and polygons are dropped. The list grows over
 * successive painters and is not cleared, so a fresh count needs a fresh recorder.
 */
#pragma once

#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>

// A device whose painter writes down the texts drawn on it and where, and draws nothing.
class TextRecorder : public QPaintDevice
{
public:
    explicit TextRecorder(QSize size = QSize(640, 100))
        : m_size(size)
    {}

    struct Text
    {
        QString text;
        QPointF at;
        QFont font;
    };

    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QList<Text>& texts() const { return m_engine.texts; }
    QStringList strings() const
    {
        QStringList strings;
        for (const Text& text : m_engine.texts) {
            strings.append(text.text);
        }
        return strings;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // The fixed 96 dpi gives point-sized fonts the same pixel size on each machine: 12 pt
        // comes to 16 pixels.
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine()
            : QPaintEngine(AllFeatures)
        {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        // State changes are ignored, so a recorded position is in the painter's own coordinates,
        // before translation or scaling.
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            texts.append({item.text(), at, item.font()});
        }
        Type type() const override { return User; }

        QList<Text> texts;
    };

    QSize m_size;
    // Mutable because paintEngine is const but must hand out a pointer through which painting
    // changes the list.
    mutable Engine m_engine;
};
