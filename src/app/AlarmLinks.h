#pragma once
// How the alarm is joined to the windows, as the program and its tests join it.
class TAlarm;
class TFunkaSokuhoForm;
class TNoticeCentre;
class TOrvaneraForm;
class TSokuhoWatcher;

// A new bulletin of the page's watcher goes to the alarm; the alarm's notices raise the bulletin
// window (for a bulletin) and stand in its status line (a sound that cannot sound).
void JoinBulletinAlarm(TSokuhoWatcher& watcher, TAlarm& alarm, TNoticeCentre& notices,
                       TFunkaSokuhoForm& window);

// An eruption opens a camera in the strip, and the strip's pictures reach the eruption folders;
// the strip's own notices (the free space) go to the centre, and the tray messages to the strip's
// tray icon.
void JoinStripAlarm(TAlarm& alarm, TNoticeCentre& notices, TOrvaneraForm& mainForm);
