#pragma once
// The two messages a tile posts to the main window. Posted events: the main window handles them
// after the tile's current work has finished, and drops them if it is gone.
#include <QEvent>

// A tile has drawn new content into the work bitmap.
inline const QEvent::Type RedrawMessage = static_cast<QEvent::Type>(QEvent::User + 1);
// A tile's close icon was clicked.
inline const QEvent::Type CloseMessage = static_cast<QEvent::Type>(QEvent::User + 2);

class TCloseMessageEvent : public QEvent {
public:
    explicit TCloseMessageEvent(int wParam) : QEvent(CloseMessage), WParam(wParam) {}
    const int WParam; // index of the tile to close
};
