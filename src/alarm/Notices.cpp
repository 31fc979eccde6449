#include "alarm/Notices.h"

TNoticeRule NoticeRuleOf(TNoticeKind kind) {
    switch (kind) {
    case TNoticeKind::EruptionBulletin:
        return {.TrayMessage = true, .Sound = true, .RaiseWindow = true};
    case TNoticeKind::SoundFailure:
        // An alarm that cannot sound is the one failure a user must learn of at once.
        return {.TrayMessage = true, .StatusLine = true};
    case TNoticeKind::FreeSpaceLow:
        return {.TrayMessage = true};
    case TNoticeKind::WebClient:
        // Who came in with the key, and who was locked out for guessing it.
        return {.ActivityLog = true};
    case TNoticeKind::DrillListed:
    case TNoticeKind::SavingResumed:
    case TNoticeKind::CameraActivity:
        // Written to the list or the activity log where they happen.
        return {};
    }
    return {};
}
