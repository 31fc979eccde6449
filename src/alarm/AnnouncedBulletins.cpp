/*
 * Decides whether an eruption bulletin is news and remembers the ones that were. Claim looks the
 * bulletin up with Announced, adds it, prunes the list with Forget and only then calls Changed, so
 * whoever stores the list sees it already pruned.
 */
#include "alarm/AnnouncedBulletins.h"

#include "common/TextHelpers.h"

#include <algorithm>
#include <cmath>

QString VolcanoBaseName(const QString& volcano) {
    // Begins at the full length, so a name without a bracket is kept whole; "霧島山（新燃岳）" is cut at
    // 3.
    qsizetype bracket = volcano.size();
    for (const QChar open : {QChar(u'（'), QChar(u'(')})
        if (const qsizetype at = volcano.indexOf(open); at >= 0)
            bracket = std::min(bracket, at);
    return TrimBlanks(volcano.left(bracket));
}

bool TAnnouncedBulletins::Announced(const QString& volcano, TDateTime time) const {
    const QString name = VolcanoBaseName(volcano);
    // The order of the two reports does not matter: 600 seconds apart either way is still one
    // bulletin, 601 is two.
    return std::any_of(FEntries.begin(), FEntries.end(), [&](const TEntry& e) {
        // In whole seconds: day fractions do not add up exactly.
        return VolcanoBaseName(e.Volcano) == name &&
               std::llround(std::abs(e.Time - time) * 86400) <=
                   std::llround(SameBulletinDays * 86400);
    });
}

bool TAnnouncedBulletins::Claim(const QString& volcano, TDateTime time) {
    if (Announced(volcano, time))
        return false;
    FEntries.push_back({TrimBlanks(volcano), time});
    Forget();
    if (Changed)
        Changed();
    return true;
}

void TAnnouncedBulletins::Restore(std::vector<TEntry> entries) {
    FEntries = std::move(entries);
    Forget();
}

void TAnnouncedBulletins::Forget() {
    // On an empty list max_element returns end(), which must not be dereferenced.
    if (FEntries.empty())
        return;
    const TDateTime newest =
        std::max_element(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
            return a.Time < b.Time;
        })->Time;
    std::erase_if(FEntries, [&](const TEntry& e) { return e.Time < newest - KeptDays; });
}
