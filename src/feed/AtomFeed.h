#pragma once
// The agency's Atom feed: the entries it lists, each naming one report by its link.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

struct TFeedEntry {
    QString Id;
    QString Title;
    QDateTime Updated;
    QString Author;
    QString Link; // the report's address as the feed writes it, maybe relative
};

struct TAtomFeed {
    std::vector<TFeedEntry> Entries; // in feed order
    QDateTime Updated;               // the feed's own updated time; invalid when unreadable
    // Why the feed, or some of its entries, could not be read; entries that lack their id,
    // title, readable updated time or link are left out and named here.
    QString Error;
};

// Reads the feed by the Atom namespace; other elements and attributes are passed over.
TAtomFeed ReadAtomFeed(const QByteArray& bytes);
