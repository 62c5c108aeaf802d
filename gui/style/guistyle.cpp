#include "gui/style/guistyle.h"

#include "core/globalconfig.h"
#include "gui/style/scale.h"

namespace cvd::gui {

namespace {

constexpr std::array<MetricRule, MetricCount> MetricRules{{
#define CVD_GUI_METRIC_RULE(name, rule) metricrule::rule,
    CVD_GUI_METRICS(CVD_GUI_METRIC_RULE)
#undef CVD_GUI_METRIC_RULE
}};

struct DialogSpec
{
    int width;
    int height;
    int horizontalPadding;
    int verticalPadding;
};

constexpr std::array<DialogSpec, DialogKindCount> DialogSpecs{{
    {400, 320, 30, 30}, {240, 240, 30, 30}, {300, 0, 30, 30},   {320, 360, 30, 30}, {0, 0, 0, 0},
    {320, 160, 30, 30}, {400, 160, 30, 30}, {320, 0, 30, 30},   {320, 0, 30, 30},   {320, 0, 30, 30},
    {320, 0, 30, 30},   {320, 0, 30, 30},   {320, 0, 30, 30},   {320, 0, 30, 30},   {300, 0, 30, 30},
    {200, 120, 30, 30}, {300, 200, 30, 30}, {300, 600, 30, 30}, {260, 50, 30, 30},  {300, 600, 30, 30},
    {350, 0, 30, 30},   {260, 0, 30, 30},   {500, 900, 30, 30}, {320, 500, 15, 30}, {300, 0, 30, 30},
    {400, 0, 30, 30},   {400, 0, 30, 30},   {640, 800, 30, 30},
}};

std::unique_ptr<GuiStyle>& globalStyle()
{
    static std::unique_ptr<GuiStyle> style;
    return style;
}

} // namespace

const QImage* cornerImage(const CornerImageSet& set, int index)
{
    return index >= 0 && index < int(set.images.size()) ? &set.images[size_t(index)] : nullptr;
}

GuiStyle::GuiStyle(float scale)
    : m_scale(scale)
    , m_emoji(EmojiMetrics::make(scale, scaleIndexForScale(scale), config::isHiDpiDisplay(),
                                 config::integerDevicePixelRatio()))
{
    for (size_t i = 0; i < MetricRules.size(); ++i) {
        m_metrics[i] = metricValue(MetricRules[i], scale);
    }
    for (size_t i = 0; i < DialogSpecs.size(); ++i) {
        const DialogSpec& d = DialogSpecs[i];
        m_dialogStyles[i] = makeDialogStyle(scale, d.width, d.height, d.horizontalPadding, d.verticalPadding);
    }
}

GuiStyle::~GuiStyle() = default;

void GuiStyle::setAvatarColors(int index, const StyleColor& base, const StyleColor& dark)
{
    m_avatarColors[size_t(index)] = base;
    m_darkAvatarColors[size_t(index)] = dark;
}

const StylePixmap& GuiStyle::iconOrEmpty(IconSlot slot) const
{
    static const StylePixmap empty;
    const StylePixmap* found = icon(slot);
    return found ? *found : empty;
}

void GuiStyle::setIcon(IconSlot slot, const StylePixmap& pixmap)
{
    m_icons.set(int(slot), std::make_unique<StylePixmap>(pixmap));
}

GuiStyle& guiStyle()
{
    auto& style = globalStyle();
    if (!style) {
        style = std::make_unique<GuiStyle>(1.0f);
    }
    return *style;
}

void setGuiStyle(float scale)
{
    globalStyle() = std::make_unique<GuiStyle>(scale);
}

} // namespace cvd::gui
