/*
 * Turns untrusted bytes into a walk over XML elements, and date texts into instants with a zone. A
 * caller constructs the walker, calls Next() until it is false, looks at the path and text in
 * between, and must then ask Error(), since a refusal and a normal end both stop the walk.
 * Refusals before and during parsing end in the same FError, which keeps every later Next() false.
 */
#include "feed/FeedXml.h"

#include "common/TextHelpers.h"

#include <QRegularExpression>

namespace {
// Deeper nesting is no feed of the agency's: it only costs memory.
constexpr size_t kMaxDepth = 64;
} // namespace

TXmlWalker::TXmlWalker(const QByteArray& bytes) {
    if (bytes.size() > MaxFeedBytes)
        FError = QStringLiteral("Larger than %1 bytes").arg(MaxFeedBytes);
    else if (bytes.isEmpty())
        FError = QStringLiteral("Empty document");
    else
        FXml.addData(bytes);
}

bool TXmlWalker::Next() {
    if (!FError.isEmpty())
        return false;
    // The closed element stayed on the path so that the caller could still read its name and text;
    // it goes only now, before the next token.
    if (FPopPending) {
        FPath.pop_back();
        FPopPending = false;
    }
    while (!FXml.atEnd()) {
        switch (FXml.readNext()) {
        // raiseError puts the reader at its end, so the loop stops and the text lands in FError
        // below.
        case QXmlStreamReader::DTD:
            // Entity declarations live there; none is ever expanded.
            FXml.raiseError(QStringLiteral("A DTD is not accepted"));
            break;
        case QXmlStreamReader::EntityReference:
            FXml.raiseError(QStringLiteral("An entity reference is not accepted"));
            break;
        case QXmlStreamReader::StartElement:
            // With 64 elements open, the 65th start is refused before anything is stored for it.
            if (FPath.size() >= kMaxDepth) {
                FXml.raiseError(QStringLiteral("Elements nested too deep"));
                break;
            }
            FPath.push_back(
                {FXml.namespaceUri().toString(), FXml.name().toString(), FXml.attributes(), {}});
            FAtStart = true;
            return true;
        case QXmlStreamReader::Characters:
            // Text goes to the innermost open element only, so a parent's text never contains that
            // of its children.
            if (!FPath.empty())
                FPath.back().Text += FXml.text();
            break;
        case QXmlStreamReader::EndElement:
            FAtStart = false;
            FPopPending = true;
            return true;
        default:
            break;
        }
    }
    if (FXml.hasError())
        FError = FXml.errorString();
    else if (!FPath.empty())
        FError = QStringLiteral("Document ends inside an element");
    return false;
}

bool TXmlWalker::PathIs(std::initializer_list<std::pair<QStringView, QStringView>> names) const {
    if (names.size() != FPath.size())
        return false;
    size_t i = 0;
    for (const auto& [ns, name] : names) {
        if (FPath[i].Namespace != ns || FPath[i].Name != name)
            return false;
        ++i;
    }
    return true;
}

QString TXmlWalker::Text() const {
    return FPath.empty() ? QString() : TrimBlanks(FPath.back().Text);
}

QString TXmlWalker::Error() const {
    return FError;
}

std::optional<QDateTime> ParseXmlDateTime(const QString& text) {
    // The zone is mandatory because Qt would take a time without one as the machine's local time.
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{1,9})?(Z|[+-]\d{2}:\d{2})$)"));
    const QString trimmed = TrimBlanks(text);
    if (!form.match(trimmed).hasMatch())
        return std::nullopt;
    // The form alone lets a month 13 through; Qt's own check refuses it.
    const QDateTime value = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!value.isValid())
        return std::nullopt;
    return value;
}
