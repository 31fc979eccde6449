#pragma once
// The eruption bulletins of the feed by event: the 発表, 訂正 and 取消 of one eruption carry the
// same Head/EventID. An event sounds once, however many reports it gets and however late they
// come, and a withdrawn event never sounds. Interface thread only.
#include <QDateTime>
#include <QString>
#include <vector>

struct TFeedEvent {
    QString Key;     // the reports' title and event id
    QString Volcano; // as its reports name it; a withdrawal names none
    bool Announced = false;
    bool Withdrawn = false;
    QDateTime Time; // its newest report's time
};

class TFeedEvents {
public:
    // Events kept: those of the last week before the newest, at most this many.
    static constexpr int KeptEvents = 200;
    static constexpr qint64 KeptSeconds = 7 * 86400;

    // Null for an event not known.
    const TFeedEvent* Find(const QString& key) const;
    // The event of key, made when unknown; its time moves on to time when that is newer. The
    // reference holds until the next call.
    TFeedEvent& Touch(const QString& key, const QDateTime& time);

    const std::vector<TFeedEvent>& Entries() const { return FEvents; }
    // The events of an earlier run.
    void Restore(std::vector<TFeedEvent> events);

private:
    void Forget(const QString& keep);
    std::vector<TFeedEvent> FEvents;
};
