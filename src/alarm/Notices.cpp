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
    case TNoticeKind::DrillListed:
    case TNoticeKind::SavingResumed:
    case TNoticeKind::CameraActivity:
    case TNoticeKind::WebClient:
        // Written to the list or the activity log only.
        return {};
    }
    return {};
}
