/*
 * Turns two written forms of a time, fourteen digits in a row and a Japanese era date, into a
 * TDateTime. Both cut the text into pieces, read each with ParseDecimal and leave the check of
 * ranges to TryEncodeDateTime; the first piece that fails gives 0.
 */
#include "dates/DateHelpers.h"

#include "common/ErrorLog.h"
#include "common/TextHelpers.h"

#include <array>
#include <optional>

namespace {
struct Era {
    QString name;
    int firstYear; // the calendar year of era year 1, less one
};
} // namespace

TDateTime StrToDateEx(const QString& text) {
    if (text.size() != 14)
        return 0;
    // Start and length of each piece: "20161206140300" splits into 2016, 12, 06, 14, 03 and 00.
    constexpr std::array<std::pair<int, int>, 6> pieces{
        {{0, 4}, {4, 2}, {6, 2}, {8, 2}, {10, 2}, {12, 2}}};
    std::array<int, 6> values{};
    for (size_t i = 0; i < pieces.size(); ++i) {
        const QString piece = text.mid(pieces[i].first, pieces[i].second);
        const std::optional<int> value = ParseDecimal(piece);
        if (!value) {
            WriteErrorLog(QStringLiteral("StrToDateEx"),
                          QStringLiteral("'%1' is not a valid integer value").arg(piece));
            return 0;
        }
        values[i] = *value;
    }
    TDateTime result = 0;
    if (!TryEncodeDateTime(values[0], values[1], values[2], values[3], values[4], values[5], 0,
                           result))
        return 0;
    return result;
}

TDateTime HeiseiToDateTime(const QString& text) {
    if (text.isEmpty())
        return 0;
    // TrimBlanks would keep ideographic spaces and ParseDecimal takes ASCII digits only, so both
    // are dealt with before any cutting.
    QString rest = ToHalfWidth(QString(text).remove(QChar(0x3000)));

    // Bulletins up to April 2019 are dated in Heisei, later ones in Reiwa.
    const std::array<Era, 2> eras{{{QStringLiteral("平成"), 1988}, {QStringLiteral("令和"), 2018}}};
    const Era* era = nullptr;
    qsizetype eraAt = -1;
    for (const Era& e : eras) {
        const qsizetype at = rest.indexOf(e.name);
        // The era name standing earliest in the text wins, whatever its place in the array.
        if (at >= 0 && (eraAt < 0 || at < eraAt)) {
            era = &e;
            eraAt = at;
        }
    }
    if (!era)
        return 0;

    QString head;
    CutText(rest, era->name, head);
    const std::array<QString, 5> markers{QStringLiteral("年"), QStringLiteral("月"),
                                         QStringLiteral("日"), QStringLiteral("時"),
                                         QStringLiteral("分")};
    std::array<int, 5> values{};
    // Each cut leaves the text after its marker for the next one, so the markers must be tried in
    // the order they are written.
    for (size_t i = 0; i < markers.size(); ++i) {
        CutText(rest, markers[i], head);
        const std::optional<int> value = ParseDecimal(TrimBlanks(head));
        if (!value)
            return 0;
        values[i] = *value;
    }
    TDateTime result = 0;
    // Heisei 28 gives 28 + 1988 = 2016 and Reiwa 1 gives 1 + 2018 = 2019; the seconds are 0 as the
    // text is read only down to minutes.
    if (!TryEncodeDateTime(values[0] + era->firstYear, values[1], values[2], values[3], values[4],
                           0, 0, result))
        return 0;
    return result;
}
