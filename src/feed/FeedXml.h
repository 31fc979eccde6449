#pragma once
// What every reader of the agency's XML shares: a document is refused, never half-read, when it
// is too large, declares a DTD or entities, nests without end, or is not well-formed; elements
// are told apart by namespace and name; times carry their zone.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <optional>
#include <vector>

// A feed or a report is never larger than this; a bigger reply is refused.
constexpr qsizetype MaxFeedBytes = 4 * 1024 * 1024;

// One open element while a document is read: its namespace, name, attributes and text.
struct TXmlNode {
    QString Namespace;
    QString Name;
    QXmlStreamAttributes Attributes;
    QString Text;
    QString Attribute(const QString& name) const { return Attributes.value(name).toString(); }
};

// Reads a document token by token and keeps the chain of open elements. Next() returns false at
// the end or at the first error, which Error() then tells.
class TXmlWalker {
public:
    explicit TXmlWalker(const QByteArray& bytes);

    // Moves to the next start or end of an element; text is gathered into the open element.
    bool Next();
    bool AtStart() const { return FAtStart; }
    // The open elements, outermost first; at an end the closing one is still the last.
    const std::vector<TXmlNode>& Path() const { return FPath; }
    // The path holds exactly these (namespace, name) pairs from the root down.
    bool PathIs(std::initializer_list<std::pair<QStringView, QStringView>> names) const;
    // The innermost element's text, without surrounding blanks.
    QString Text() const;
    // Why reading stopped early; empty when the whole document was read.
    QString Error() const;

private:
    QXmlStreamReader FXml;
    std::vector<TXmlNode> FPath;
    bool FAtStart = false;
    bool FPopPending = false;
    QString FError;
};

// An xs:dateTime with its zone ("2024-05-01T12:05:00+09:00" or "...Z"); none without a zone or
// when it cannot be read.
std::optional<QDateTime> ParseXmlDateTime(const QString& text);
