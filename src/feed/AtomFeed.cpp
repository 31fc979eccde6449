/*
 * Reads the feed in one pass, using the depth of the current path to tell what an element belongs
 * to: 2 for the feed's own fields and its entries, 3 for an entry's fields, 4 for the author's
 * name. An entry is cleared at its start tag, filled by its children, and checked and stored at
 * its end tag. A wrong root or a reading error gives up the whole feed, while an incomplete entry
 * costs only itself.
 */
#include "feed/AtomFeed.h"

#include "feed/FeedXml.h"

namespace {
const QString kAtom = QStringLiteral("http://www.w3.org/2005/Atom");

bool Is(const TXmlNode& node, const QString& name) {
    return node.Namespace == kAtom && node.Name == name;
}
} // namespace

TAtomFeed ReadAtomFeed(const QByteArray& bytes) {
    TAtomFeed feed;
    QStringList problems;
    TXmlWalker xml(bytes);
    TFeedEntry entry;
    QString updated;
    while (xml.Next()) {
        const std::vector<TXmlNode>& path = xml.Path();
        if (path.size() == 1 && xml.AtStart() && !Is(path[0], QStringLiteral("feed")))
            return {{}, {}, QStringLiteral("Not an Atom feed")};
        if (path.size() == 2 && !xml.AtStart() && Is(path[1], QStringLiteral("updated")))
            feed.Updated = ParseXmlDateTime(xml.Text()).value_or(QDateTime());
        if (path.size() < 2 || !Is(path[1], QStringLiteral("entry")))
            continue;
        if (path.size() == 2 && xml.AtStart()) {
            // One entry object serves the whole feed. Without this reset, an entry lacking a field
            // would take over the value of the entry before it.
            entry = {};
            updated.clear();
        } else if (path.size() == 2) {
            const std::optional<QDateTime> time = ParseXmlDateTime(updated);
            if (entry.Id.isEmpty() || entry.Title.isEmpty() || entry.Link.isEmpty() || !time) {
                problems << QStringLiteral("an entry without its id, title, updated time or link "
                                           "(%1)")
                                .arg(entry.Id.isEmpty() ? entry.Title : entry.Id);
                continue;
            }
            entry.Updated = *time;
            feed.Entries.push_back(entry);
        } else if (path.size() == 3 && xml.AtStart() && Is(path[2], QStringLiteral("link"))) {
            // The link to the report itself: no rel, or rel "alternate"; the first one counts.
            const QString rel = path[2].Attribute(QStringLiteral("rel"));
            // A link with an empty href leaves Link empty, so the next suitable link still gets
            // its turn.
            if (entry.Link.isEmpty() && (rel.isEmpty() || rel == QStringLiteral("alternate")))
                entry.Link = path[2].Attribute(QStringLiteral("href")).trimmed();
        } else if (path.size() == 3 && !xml.AtStart()) {
            if (Is(path[2], QStringLiteral("id")))
                entry.Id = xml.Text();
            else if (Is(path[2], QStringLiteral("title")))
                entry.Title = xml.Text();
            else if (Is(path[2], QStringLiteral("updated")))
                updated = xml.Text();
        } else if (path.size() == 4 && !xml.AtStart() && Is(path[2], QStringLiteral("author")) &&
                   Is(path[3], QStringLiteral("name"))) {
            entry.Author = xml.Text();
        }
    }
    // Entries gathered before the error are dropped too, so a damaged feed never passes for a
    // short one.
    if (!xml.Error().isEmpty())
        return {{}, {}, xml.Error()};
    // Error can be set while Entries holds good entries, so a caller must not take it as total
    // failure.
    feed.Error = problems.join(QStringLiteral("; "));
    return feed;
}
