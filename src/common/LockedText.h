#pragma once
// A text setting that worker threads read while the interface thread may replace it:
// every read returns the whole old or the whole new value.
#include <QString>
#include <mutex>

class LockedText {
public:
    LockedText() = default;
    explicit LockedText(QString value) : FValue(std::move(value)) {}
    LockedText(const LockedText&) = delete;
    LockedText& operator=(const LockedText&) = delete;

    QString get() const {
        std::lock_guard lock(FLock);
        return FValue;
    }
    void set(const QString& value) {
        std::lock_guard lock(FLock);
        FValue = value;
    }
    operator QString() const { return get(); }
    LockedText& operator=(const QString& value) {
        set(value);
        return *this;
    }

private:
    mutable std::mutex FLock;
    QString FValue;
};
