// A chat row's name line with its initials avatar and a message bubble with its shadow, each
// painted in rounds beside QPainter drawing the same shapes and texts in the same rects (no
// measuring, no eliding, no corner images): a sample paints ours and then Qt's on a freshly filled
// target, the fill not counted. Each reports the medians "ours_us" and "qt_us" and their ratio
// "ratio" (ours / Qt's: lower is faster).
#include "bench/growth.h"

#include "base/objects/avatarprovider.h"
#include "core/globalconfig.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/style/themeresources.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <vector>

using namespace cvd;
using namespace cvd::gui;

namespace {

const QString Name = QStringLiteral("Annabel Smith-Whitaker");
const QString Status = QStringLiteral("last seen today at 12:30");
const QString Initials = QStringLiteral("AS");

class InitialsProvider : public base::AvatarProvider
{
public:
    QSharedPointer<base::AbstractPhoto> photo(int) override { return {}; }
    int placeholderColor(quint8) const override { return 2; }
    QString avatarText() const override { return Initials; }
};

// The microseconds of one paint on the target, filled first outside the measure.
template <typename Paint> double paintOnce(QImage& target, const Paint& paint)
{
    target.fill(Qt::white);
    QElapsedTimer timer;
    timer.start();
    {
        QPainter painter(&target);
        paint(painter);
    }
    const double us = double(timer.nsecsElapsed()) / 1e3;
    benchmark::DoNotOptimize(target.constBits());
    return us;
}

// Each iteration one sample of ours and one of Qt's; the iteration's time is ours.
template <typename Ours, typename Anchor>
void paintInRounds(benchmark::State& state, QImage& target, const Ours& ours, const Anchor& qt)
{
    std::vector<double> oursUs;
    std::vector<double> qtUs;
    for (auto _ : state) {
        const double us = paintOnce(target, ours);
        qtUs.push_back(paintOnce(target, qt));
        oursUs.push_back(us);
        state.SetIterationTime(us / 1e6);
    }
    const double oursMedian = growth::percentile(oursUs, 0.5);
    const double qtMedian = growth::percentile(qtUs, 0.5);
    state.counters["ours_us"] = oursMedian;
    state.counters["qt_us"] = qtMedian;
    state.counters["ratio"] = qtMedian > 0 ? oursMedian / qtMedian : 0;
}

// One chat row: a 300 x 56 name line with avatar and status, the way a list paints it; beside it
// the avatar's disc and initials, the name and the status drawn by QPainter.
void BM_AvatarNameLine(benchmark::State& state)
{
    const GuiStyle& style = guiStyle();
    InitialsProvider provider;
    const StyleFont nameFont = style.font(FontSlot::RowTitle);
    const StyleFont statusFont = style.font(FontSlot::InputTitle);
    const StyleFont initialsFont = style.font(FontSlot::BoldTitle);
    const StyleColor nameColor = style.color(ColorSlot::BlackText);
    const StyleColor statusColor = style.color(ColorSlot::SecondaryText);
    const NameLineStatus status{Status, statusFont, statusColor, nullptr};
    const QRect line(0, 0, 300, 56);
    const QRect avatar(0, 0, 56, 56);
    const int left = avatar.width() + style.metric(Metric::Spacing12);
    const QRect nameRect(left, 0, line.width() - left, line.height() / 2);
    const QRect statusRect(left, line.height() / 2, line.width() - left, line.height() / 2);
    QImage target(line.size(), QImage::Format_ARGB32_Premultiplied);
    paintInRounds(
        state, target,
        [&](QPainter& painter) {
            paintNameLine(painter, Name, &provider, line, nameFont, nameColor, status, NameLineAvatar);
        },
        [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.avatarColor(provider.placeholderColor(0)).brush());
            painter.drawEllipse(avatar);
            painter.setPen(Qt::white);
            painter.setFont(initialsFont->font);
            painter.drawText(avatar, Qt::AlignCenter, Initials);
            painter.setPen(nameColor.pen());
            painter.setFont(nameFont->font);
            painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignBottom, Name);
            painter.setPen(statusColor.pen());
            painter.setFont(statusFont->font);
            painter.drawText(statusRect, Qt::AlignLeft | Qt::AlignTop, Status);
        });
}
BENCHMARK(BM_AvatarNameLine)->UseManualTime();

// One outgoing message bubble of 260 x 80 with its shadow; beside it the same shapes as QPainter's
// antialiased rounded rects: the two soft outlines, the shadow strip under the body, the body.
void BM_MessageBubble(benchmark::State& state)
{
    const GuiStyle& style = guiStyle();
    const StyleColor fill = style.color(ColorSlot::OutgoingBubble);
    const StyleColor shadow = style.color(ColorSlot::OutgoingBubbleShadow);
    const QRect body(20, 10, 260, 80);
    const int radius = style.metric(Metric::Spacing9);
    const int shadowHeight = style.metric(Metric::BubbleShadowHeight);
    const int outer = style.metric(Metric::Spacing2);
    const int inner = style.metric(Metric::Spacing1);
    QColor outerColor = shadow.color();
    outerColor.setAlpha(35);
    QColor innerColor = shadow.color();
    innerColor.setAlpha(70);
    QImage target(300, 100, QImage::Format_ARGB32_Premultiplied);
    paintInRounds(
        state, target,
        [&](QPainter& painter) {
            paintBubble(painter, body.x(), body.y(), body.width(), body.height(), fill, shadow,
                        style.cornerImages(0));
        },
        [&](QPainter& painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(outerColor);
            painter.drawRoundedRect(body.adjusted(-outer, -outer, outer, outer + shadowHeight),
                                    radius + outer, radius + outer);
            painter.setBrush(innerColor);
            painter.drawRoundedRect(body.adjusted(-inner, -inner, inner, inner + shadowHeight),
                                    radius + inner, radius + inner);
            painter.setBrush(shadow.brush());
            painter.drawRoundedRect(body.adjusted(0, 0, 0, shadowHeight), radius, radius);
            painter.setBrush(fill.brush());
            painter.drawRoundedRect(body, radius, radius);
        });
}
BENCHMARK(BM_MessageBubble)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    config::setUiScaleIndex(1);
    setGuiStyle(1.0f);
    loadStyleResources(guiStyle());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
