#pragma once
// The list of recently closed cameras: names oldest first, without repeats (letter case
// ignored), at most MaxRecentVols.
#include <QStringList>

constexpr int MaxRecentVols = 8;

// Moves text to the end of list (dropping an entry equal but for letter case) and drops the
// oldest name when the list grows beyond MaxRecentVols.
void AddRecentVols(QStringList& list, const QString& text);
