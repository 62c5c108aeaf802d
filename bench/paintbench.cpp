#include "base/objects/avatarprovider.h"
#include "core/globalconfig.h"
#include "gui/style/avatarpainting.h"
#include "gui/style/guistyle.h"
#include "gui/style/shapepainting.h"
#include "gui/style/themeresources.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

using namespace cvd;
using namespace cvd::gui;

namespace {

class Initials : public base::AvatarProvider
{
public:
    QSharedPointer<base::AbstractPhoto> photo(int) override { return {}; }
    int placeholderColor(quint8) const override { return 2; }
    QString avatarText() const override { return QStringLiteral("AS"); }
};

// One chat row: a 300 x 56 name line with avatar and status, the way a list paints it.
void BM_AvatarNameLine(benchmark::State& state)
{
    const GuiStyle& style = guiStyle();
    Initials provider;
    const NameLineStatus status{QStringLiteral("last seen today at 12:30"), style.font(14), style.color(10),
                                nullptr};
    QImage target(300, 56, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        paintNameLine(painter, QStringLiteral("Annabel Smith-Whitaker"), &provider, QRect(0, 0, 300, 56),
                      style.font(13), style.color(9), status, NameLineAvatar);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_AvatarNameLine)->MeasureProcessCPUTime()->UseRealTime();

// One outgoing message bubble of 260 x 80 with its shadow.
void BM_MessageBubble(benchmark::State& state)
{
    const GuiStyle& style = guiStyle();
    QImage target(300, 100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        paintBubble(painter, 20, 10, 260, 80, style.color(48), style.color(49), style.cornerImages(0));
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_MessageBubble)->MeasureProcessCPUTime()->UseRealTime();

// The same target filled only: the cost of the fill and the painter beside the two above.
void BM_FillOnly(benchmark::State& state)
{
    QImage target(300, 100, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        target.fill(Qt::white);
        QPainter painter(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_FillOnly)->MeasureProcessCPUTime()->UseRealTime();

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
