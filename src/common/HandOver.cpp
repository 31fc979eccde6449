/*
 * Issues tile identities from an atomic counter, whose first value is 1, and finds a record's tile
 * by position first, then by identity.
 */
#include "common/HandOver.h"

#include <algorithm>
#include <atomic>

quint64 NewTileId() {
    static std::atomic<quint64> last{0};
    return ++last;
}

int HandOverTarget(int index, quint64 tileId, const std::vector<quint64>& tileIds) {
    const int count = static_cast<int>(tileIds.size());
    if (index >= 0 && index < count && (tileId == 0 || tileIds[index] == tileId))
        return index;
    if (tileId == 0)
        return -1;
    // With identities {5, 8, 9}, a record stamped index 2 and identity 8 goes to position 1.
    const auto it = std::find(tileIds.begin(), tileIds.end(), tileId);
    return it == tileIds.end() ? -1 : static_cast<int>(it - tileIds.begin());
}
