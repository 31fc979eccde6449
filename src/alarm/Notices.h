#pragma once
// The table of notices: for each kind of event the program tells the user about, whether it shows
// a tray message, plays the alarm sound (on the desktop and in the browsers of the strip's web
// page), raises its window, stands in the bulletin window's status line and is written to the
// activity log. How loud an event is, is read here and nowhere else.
#include <QString>

// How long a tray message stands, in milliseconds.
inline constexpr int kTrayMessageMs = 10000;

enum class TNoticeKind {
    EruptionBulletin, // a real eruption bulletin announced, from the bulletin page or the feed
    DrillListed,      // a drill or a test listed in the bulletin window
    SoundFailure,     // the alarm sound cannot sound
    FreeSpaceLow,     // too little free space: saving pictures stopped
    SavingResumed,    // there is room again: saving pictures started again
    CameraActivity,   // activity seen on a camera
    WebClient,        // a browser on the network watching the strip
};

inline constexpr TNoticeKind kNoticeKinds[] = {
    TNoticeKind::EruptionBulletin, TNoticeKind::DrillListed,   TNoticeKind::SoundFailure,
    TNoticeKind::FreeSpaceLow,     TNoticeKind::SavingResumed, TNoticeKind::CameraActivity,
    TNoticeKind::WebClient,
};

struct TNoticeRule {
    bool TrayMessage = false;
    bool Sound = false; // the alarm sound, when the settings let it sound
    bool RaiseWindow = false;
    bool StatusLine = false;
    bool ActivityLog = false;
    bool operator==(const TNoticeRule&) const = default;
};

TNoticeRule NoticeRuleOf(TNoticeKind kind);

// One event to tell the user about.
struct TNotice {
    TNoticeKind Kind = TNoticeKind::EruptionBulletin;
    QString Title; // of the tray message
    QString Text;
    // An eruption bulletin of the agency's XML feed, whose line stands in the window's list.
    bool FromFeed = false;
};
