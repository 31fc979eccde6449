/*
 * Turns query texts into a camera name, a time or a day, and gives nothing unless the whole text
 * fits. Digits reads the fixed-width numbers of times and days, and the calendar check comes after
 * it.
 */
#include "web/WebFields.h"

#include "store/EruptionFolder.h"
#include "store/SafeFileName.h"

namespace {

bool Digits(const std::string& value, std::size_t from, std::size_t count, int& number) {
    if (from + count > value.size())
        return false;
    number = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        // Signs and spaces are refused too, so "+5" is no number. On failure number may hold a
        // partial value.
        if (value[i] < '0' || value[i] > '9')
            return false;
        number = number * 10 + (value[i] - '0');
    }
    return true;
}

} // namespace

std::optional<QString> WebCameraField(const std::string& value) {
    const QString name = QString::fromStdString(value);
    // Bytes that are not UTF-8 would name another folder than the one they came as.
    if (name.toStdString() != value || !IsSafeFileName(name) || name == EruptionFolderName())
        return std::nullopt;
    return name;
}

std::optional<TDateTime> WebTimeField(const std::string& value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    TDateTime time = 0;
    // The length is tested first, so trailing text cannot pass: "20240229123000" is read as 2024,
    // 2, 29, 12, 30, 0.
    if (value.size() != 14 || !Digits(value, 0, 4, year) || !Digits(value, 4, 2, month) ||
        !Digits(value, 6, 2, day) || !Digits(value, 8, 2, hour) || !Digits(value, 10, 2, minute) ||
        !Digits(value, 12, 2, second) ||
        !TryEncodeDateTime(year, month, day, hour, minute, second, 0, time))
        return std::nullopt;
    return time;
}

std::optional<QDate> WebDayField(const std::string& value) {
    int year = 0, month = 0, day = 0;
    if (value.size() != 10 || value[4] != '-' || value[7] != '-' || !Digits(value, 0, 4, year) ||
        !Digits(value, 5, 2, month) || !Digits(value, 8, 2, day))
        return std::nullopt;
    // Digits lets "2023-02-30" through; isValid refuses it.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}
