/*
 * Reads times out of picture names and checks that a path has the shape of the program's own tree.
 * A time of 0 means "not such a picture" throughout. ProgramPictureTime joins the checks: folder
 * shape first, then the name, then whether both tell the same time.
 */
#include "store/PictureNames.h"

#include "store/DaySummaryFolder.h"

#include <algorithm>

namespace {
constexpr std::string_view kJpg = ".jpg";
constexpr size_t kTimeDigits = 14;

bool AllDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The text must be digits and short enough for an int; the callers here pass at most four.
int Number(std::string_view digits) {
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

bool IsCameraName(std::string_view name) {
    return !name.empty() && name != kEruptionFolderName && name != kDaySummaryFolderName;
}

// Lengths of the dated folder names below a camera folder: year, month, day, hour.
constexpr size_t kDatedLengths[] = {4, 2, 2, 2};
} // namespace

bool IsJpgName(std::string_view name, bool anyCase) {
    if (name.size() < kJpg.size())
        return false;
    const std::string_view end = name.substr(name.size() - kJpg.size());
    if (!anyCase)
        return end == kJpg;
    // Only ASCII capitals are lowered, so the result does not depend on the locale.
    return std::equal(end.begin(), end.end(), kJpg.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// The shortest name that passes has 18 characters, 14 digits and ".jpg"; other text may stand
// between the two. Digits that TryEncodeDateTime refuses give 0 as well.
TDateTime PictureNameTime(std::string_view name, bool anyCase) {
    if (name.size() < kTimeDigits + kJpg.size() || !IsJpgName(name, anyCase) ||
        !AllDigits(name.substr(0, kTimeDigits)))
        return 0;
    TDateTime time = 0;
    if (!TryEncodeDateTime(Number(name.substr(0, 4)), Number(name.substr(4, 2)),
                           Number(name.substr(6, 2)), Number(name.substr(8, 2)),
                           Number(name.substr(10, 2)), Number(name.substr(12, 2)), 0, time))
        return 0;
    return time;
}

TDateTime ProgramPictureTime(std::span<const std::string> names) {
    // camera, yyyy, MM, dd, picture (hourly archive) or camera, yyyy, MM, dd, hh, picture.
    if (names.size() != 5 && names.size() != 6)
        return 0;
    if (!IsDatedFolder(names.first(names.size() - 1)))
        return 0;
    const std::string_view name = names.back();
    // Unlike the totals of a scan, this asks for a lower-case ".jpg".
    const TDateTime time = PictureNameTime(name, false);
    if (time == 0)
        return 0;
    // The folders are those of the picture's own time.
    for (size_t level = 1; level + 1 < names.size(); ++level) {
        // Where the level's digits start in the name: 0, 4, 6 and 8 for levels 1 to 4. For
        // cam1/2024/05/01/13/20240501133005.jpg level 4 compares the two digits from 8, "13", with
        // the hour folder.
        const size_t start = level == 1 ? 0 : 4 + (level - 2) * 2;
        if (name.substr(start, kDatedLengths[level - 1]) != names[level])
            return 0;
    }
    return time;
}

// True for a camera folder alone and for each depth down to the hour. The limit of 5 names keeps
// the index into kDatedLengths at 3 or below.
bool IsDatedFolder(std::span<const std::string> names) {
    if (names.empty() || names.size() > 5 || !IsCameraName(names[0]))
        return false;
    for (size_t level = 1; level < names.size(); ++level)
        if (names[level].size() != kDatedLengths[level - 1] || !AllDigits(names[level]))
            return false;
    return true;
}
