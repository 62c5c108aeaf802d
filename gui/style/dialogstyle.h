#pragma once

namespace cvd::gui {

class GuiStyle;

// The geometry of a dialog, all fields scaled; a height of 0 means the dialog computes it.
struct DialogStyle
{
    int width = 0;
    int height = 0;
    int spacing = 0;
    int horizontalPadding = 0;
    int verticalPadding = 0;
    int spacingLarge = 0;
};

// The dialog styles of the style record, in table order.
enum class DialogKind : int
{
    Default,
    SmallChooser,
    MessageBox,
    RegisterInOrganization,
    Call,
    PhotoUpload,
    Wide160,
    ContactInfo,
    ContactsList,
    Narrow10,
    Narrow11,
    EditTitle,
    Link,
    Narrow14,
    EditUser,
    UserGender,
    Medium200,
    ChangeLog,
    ConnectionState,
    CountryCode,
    About,
    TwoStepVerification,
    LongMessage,
    ReadStatus,
    ConferenceParticipants,
    MeetingParticipants,
    CallInvitation,
    ScreenSharing,
    Count
};

inline constexpr int DialogKindCount = int(DialogKind::Count);

// A dialog style of the scaled sizes with the spacings 5 and 12 scaled alike.
DialogStyle makeDialogStyle(const GuiStyle& style, int width, int height, int horizontalPadding,
                            int verticalPadding);
DialogStyle makeDialogStyle(float scale, int width, int height, int horizontalPadding, int verticalPadding);

} // namespace cvd::gui
