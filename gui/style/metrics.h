/*
 * Keeps the pixel sizes as one macro list, so that a size's name and its rule stand in the same
 * row. An expansion of CVD_GUI_METRICS passes in its own X; the enum below takes the names, and
 * metricValue turns a rule into pixels for a scale. The rules are calls to the metricrule
 * functions, so code that expands them needs those names in scope. The backslash at the end of a
 * row carries the list on: a new row in the middle needs one, and the last row has none.
 */
#pragma once

#include "gui/style/metrictable.h"

// The style's pixel sizes in field order, each with the rule that makes it from its base sizes.
// Widgets read them as GuiStyle::metric(Metric::Name).
// clang-format off
#define CVD_GUI_METRICS(X) \
    X(MainWindowMinWidth, scaled(450)) \
    X(MainWindowMinHeight, scaled(650)) \
    X(MainWindowDefaultWidth, scaled(1000)) \
    X(MainWindowDefaultHeight, scaled(700)) \
    X(MainWindowHeight700, scaled(700)) \
    X(NativeFrameMargin, scaled(5)) \
    X(HomeScreenWidth, sum(3, 125)) \
    X(HomeScreenHeight, sum(1, 15, 2, 145)) \
    X(HomeTileWidth, scaled(125)) \
    X(HomeTileHeight, scaled(145)) \
    X(HomeTileSpacing, scaled(15)) \
    X(HomeMenuWidth, scaled(50)) \
    X(DialogMargin20, scaled(20)) \
    X(DialogSpacing9, scaled(9)) \
    X(DialogSpacing4, scaled(4)) \
    X(DialogIconSize16, scaled(16)) \
    X(RadioButtonSize, scaled(16)) \
    X(BarHeight40, scaled(40)) \
    X(Spacing1, scaled(1)) \
    X(Spacing2, scaled(2)) \
    X(Spacing3, scaled(3)) \
    X(Spacing4, scaled(4)) \
    X(Spacing5, scaled(5)) \
    X(Spacing6, scaled(6)) \
    X(Spacing7, scaled(7)) \
    X(Spacing8, scaled(8)) \
    X(Spacing9, scaled(9)) \
    X(Spacing10, scaled(10)) \
    X(Spacing12, scaled(12)) \
    X(Spacing16, scaled(16)) \
    X(Spacing24, scaled(24)) \
    X(Spacing30, scaled(30)) \
    X(Spacing48, scaled(48)) \
    X(Spacing50, scaled(50)) \
    X(Spacing64, scaled(64)) \
    X(LargeShadow, fixed(20)) \
    X(SmallShadow, scaled(8)) \
    X(BubbleShadowHeight, bubbleShadow()) \
    X(MainPageSearchMargin, scaled(10)) \
    X(MainPageSearchSpacing, scaled(10)) \
    X(ViewStackMinWidth, scaled(250)) \
    X(ViewStackWidth, scaled(300)) \
    X(WindowHeaderHeight, scaled(30)) \
    X(TitleBarHeight, scaled(22)) \
    X(ViewTitleBarHeight, scaled(55)) \
    X(OrganizationRowHeight, scaled(50)) \
    X(OrganizationRowPadding, scaled(6)) \
    X(OrganizationRowSpacing, scaled(6)) \
    X(OrganizationRowAvatar, sum(1, 50, -2, 6)) \
    X(OrganizationTileSize, scaled(120)) \
    X(OrganizationGridPadding, scaled(8)) \
    X(OrganizationGridSpacing, scaled(8)) \
    X(ListRowHeight, scaled(68)) \
    X(ListRowPaddingLeft, scaled(9)) \
    X(ListRowPaddingTop, scaled(9)) \
    X(ListRowSpacing, scaled(9)) \
    X(ListRowAvatar, scaled(50)) \
    X(ListRowTextSpacing, scaled(5)) \
    X(UserRowHeight, scaled(55)) \
    X(UserRowPaddingLeft, scaled(4)) \
    X(UserRowPaddingTop, scaled(4)) \
    X(UserRowSpacing, scaled(6)) \
    X(UserRowAvatar, scaled(38)) \
    X(UserRowTextSpacing, scaled(4)) \
    X(SpareRowHeight, scaled(68)) \
    X(SpareRow14, scaled(14)) \
    X(SpareRow9, scaled(9)) \
    X(SpareRow6, scaled(6)) \
    X(SpareRow50, scaled(50)) \
    X(SpareRow25, scaled(25)) \
    X(SpareRowSum, sum(1, 6, 1, 68, 1, 22)) \
    X(SpareRow2Height, scaled(68)) \
    X(SpareRow2_14, scaled(14)) \
    X(SpareRow2_9, scaled(9)) \
    X(SpareRow2_6, scaled(6)) \
    X(SpareRow2_50, scaled(50)) \
    X(SpareRow2_25, scaled(25)) \
    X(SpareRow2_22, scaled(22)) \
    X(SpareRow2_70, scaled(70)) \
    X(SpareRow2_3, scaled(3)) \
    X(ScheduledCallRowHeight, scaled(86)) \
    X(ScheduledCallRowPaddingLeft, scaled(14)) \
    X(ScheduledCallRowPaddingTop, scaled(9)) \
    X(ScheduledCallRowSpacing, scaled(4)) \
    X(ScheduledCallRowIcon, scaled(25)) \
    X(ScheduledCallRowTimeWidth, scaled(70)) \
    X(ScheduledCallRowButton, scaled(30)) \
    X(ScheduledCallRowTextSpacing, scaled(4)) \
    X(ScheduledCallRowAvatar, scaled(50)) \
    X(MeetingRowHeight, scaled(100)) \
    X(MeetingRowPaddingLeft, scaled(14)) \
    X(MeetingRowPaddingTop, scaled(9)) \
    X(MeetingRowSpacing, scaled(4)) \
    X(MeetingRowIcon, scaled(25)) \
    X(MeetingRowTimeWidth, scaled(70)) \
    X(MeetingRowButton, scaled(30)) \
    X(MeetingRowTextSpacing, scaled(4)) \
    X(UpcomingMeetingRowHeight, scaled(110)) \
    X(UpcomingMeetingRowPaddingLeft, scaled(14)) \
    X(UpcomingMeetingRowPaddingTop, scaled(9)) \
    X(UpcomingMeetingRowSpacing, scaled(4)) \
    X(UpcomingMeetingRowIcon, scaled(28)) \
    X(UpcomingMeetingRowTimeWidth, scaled(72)) \
    X(UpcomingMeetingRowButton, scaled(32)) \
    X(UpcomingMeetingRowTextSpacing, scaled(5)) \
    X(ChannelRowHeight, scaled(54)) \
    X(ChannelRowPaddingLeft, scaled(6)) \
    X(ChannelRowPaddingTop, scaled(6)) \
    X(ChannelRowSpacing, scaled(6)) \
    X(ChannelRowAvatar, scaled(42)) \
    X(CommandRowHeight, scaled(40)) \
    X(CommandRowPaddingLeft, scaled(6)) \
    X(CommandRowPaddingTop, scaled(4)) \
    X(CommandRowSpacing, scaled(4)) \
    X(CommandRowAvatar, scaled(32)) \
    X(SessionRowHeight, scaled(65)) \
    X(SessionRowPadding, scaled(0)) \
    X(SessionRowSpacing, scaled(5)) \
    X(DateSeparatorHeight, scaled(25)) \
    X(DateSeparatorWidth, scaled(110)) \
    X(UnreadBarHeight, scaled(25)) \
    X(MessageSenderSpacing, scaled(16)) \
    X(MessagePadding4, scaled(4)) \
    X(MessagePaddingLeft, scaled(10)) \
    X(MessagePaddingTop, scaled(7)) \
    X(MessagePaddingRight, scaled(10)) \
    X(MessagePaddingBottom, scaled(7)) \
    X(MessageBubbleRadius, scaled(9)) \
    X(MessageSpacing4, scaled(4)) \
    X(MessageSpacing6, scaled(6)) \
    X(MessageTimeSpacing15, scaled(15)) \
    X(MessageSpacing3, scaled(3)) \
    X(MessageSpacing9, scaled(9)) \
    X(MessageAvatar, scaled(36)) \
    X(MessageIcon22, scaled(22)) \
    X(MessageSpacing2, scaled(2)) \
    X(MessageMediaButton, scaled(40)) \
    X(MessageBadgeRadius, scaled(11)) \
    X(MessageDocumentIcon, scaled(28)) \
    X(MessageSpacing4b, scaled(4)) \
    X(MessageSpacing2b, scaled(2)) \
    X(MessageSpacing3b, scaled(3)) \
    X(MessageCheckWidth, scaled(18)) \
    X(MessageSpacing10, scaled(10)) \
    X(MessageMediaBadge, scaled(40)) \
    X(MessageMediaMin, scaled(90)) \
    X(MessageSpacing5, scaled(5)) \
    X(HistoryListWidth, scaled(450)) \
    X(HistoryListMinWidth, scaled(200)) \
    X(ComposerButton, scaled(35)) \
    X(ComposerHeight, scaled(38)) \
    X(ComposerMaxHeight, scaled(58)) \
    X(ComposerSpacing, scaled(8)) \
    X(NotificationWidth, scaled(360)) \
    X(NotificationPadding, scaled(10)) \
    X(NotificationSpacing, scaled(8)) \
    X(NotificationMargin, scaled(12)) \
    X(NotificationHeight, scaled(72)) \
    X(NotificationAvatar, scaled(32)) \
    X(ContextMenuIcon, scaled(16)) \
    X(GifBrowserWidth, scaled(350)) \
    X(GifBrowserHeight, scaled(330)) \
    X(GifTileHeight, scaled(80)) \
    X(GifSpacing, scaled(3)) \
    X(AttachMenuWidth, scaled(200)) \
    X(AttachMenuRowHeight, scaled(50)) \
    X(MediaFilterHeight, scaled(60)) \
    X(MediaFilterSpacing, scaled(5)) \
    X(MediaFilterMinWidth, scaled(140)) \
    X(MediaFilterWidth, scaled(180)) \
    X(MediaFilterRowHeight, scaled(40)) \
    X(CallControlPanelHeight, scaled(76)) \
    X(CallPanelSpacing, scaled(25)) \
    X(CallTileWidth, scaled(200)) \
    X(CallPanelButton, scaled(32)) \
    X(CallChatWidth, scaled(365)) \
    X(CallParticipantsWidth, scaled(300)) \
    X(CallPanelButtonWide, scaled(74)) \
    X(CallPanelButtonHeight, scaled(58)) \
    X(CallSidePanelWidth, scaled(300)) \
    X(CallThumbnailWidth, scaled(150)) \
    X(CallMinWidth, scaled(500)) \
    X(CallMinHeight, scaled(250)) \
    X(CallInfoWidth, scaled(280)) \
    X(CallDialogWidth, scaled(400)) \
    X(CallDialogHeight, scaled(250)) \
    X(CallParticipantRowHeight, scaled(50)) \
    X(ProfileAvatar, scaled(120)) \
    X(ProfileSpacing25, scaled(25)) \
    X(ProfileSpacing0, scaled(0)) \
    X(ProfileSpacing8, scaled(8)) \
    X(ProfileSpacing12, scaled(12)) \
    X(ProfileHeaderHeight, sum(1, 120, 1, 25)) \
    X(BusinessPhotoSize, scaled(120)) \
    X(BusinessIconSize, scaled(60)) \
    X(SearchableListSearchHeight, scaled(35)) \
    X(SearchableListPadding, scaled(10)) \
    X(SearchableListSpacing, scaled(8)) \
    X(PopupRadius, byIndex(4, 4, 6, 8)) \
    X(RichTextMaxWidth, scaled(500)) \
    X(ScreenMargin, scaled(10)) \
    X(ComboPopupWidth, scaled(250)) \
    X(ComboPopupHeight, scaled(200)) \
    X(ComboRowHeight, scaled(30)) \
    X(ComboPopupRadius, byIndex(4, 4, 6, 8)) \
    X(TagHeight, scaled(26)) \
    X(TagPadding, scaled(8)) \
    X(TagSpacing, scaled(4)) \
    X(TagRadius, scaled(6)) \
    X(MessageSpacing10b, scaled(10)) \
    X(MessageSpacing8, scaled(8)) \
    X(MessageSpacing6b, scaled(6)) \
    X(MessageSpacing2c, scaled(2)) \
    X(ScreenSourceWidth, scaled(180)) \
    X(ScreenSourceSpacing, scaled(16))
// clang-format on

namespace cvd::gui {

// An enumerator's value is its row's position from 0: MainWindowMinWidth is 0 and HomeScreenWidth
// is 6. GuiStyle::metric uses that value as an array index, so whatever fills the array must keep
// the row order. Moving a row renumbers those it passes, which does not matter to code using the
// names but does to a stored number. Two rows with the same name would not compile. Rows with
// equal rules, such as MessageSpacing4 and MessageSpacing4b, are separate metrics, so one can
// change without the other.
enum class Metric : int
{
// This X keeps the name and drops the rule, so no size is worked out here. When editing a row,
// note that sum rounds each term before adding: at 1.25 HomeScreenWidth is 3 x 156 = 468, exactly
// three HomeTileWidth, while scaled(375) would give 469. A negative factor subtracts:
// OrganizationRowAvatar is 63 - 2 x 8 = 47, the row height less two paddings, where scaled(38)
// would give 48.
#define CVD_GUI_METRIC_ENUM(name, rule) name,
    // Rules other than scaled and sum do not follow the scale evenly. fixed(20) keeps LargeShadow
    // at 20 throughout, byIndex(4, 4, 6, 8) leaves PopupRadius at 4 for 1.25 where scaled(4) gives
    // 5, and bubbleShadow() gives 2, 2, 3 and 4 for the scales 1, 1.25, 1.5 and 2. Replacing one
    // of them by scaled changes what is painted at some scales: scaled(2) is 3 at 1.25.
    CVD_GUI_METRICS(CVD_GUI_METRIC_ENUM)
#undef CVD_GUI_METRIC_ENUM
        Count
};

// Count follows the list and no enumerator has an explicit value, so it equals the number of rows
// and adjusts when one is added or removed. It sizes GuiStyle's metric array, which makes
// Metric::Count one past the last index; metric() does not check its argument, so Count must not
// be passed there.
inline constexpr int MetricCount = int(Metric::Count);

} // namespace cvd::gui
