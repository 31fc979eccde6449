#pragma once
// Whether a download cycle of a camera went well, and the short reason a tile shows when not.
#include <QString>
#include <exception>
#include <optional>

// What the walk over one camera page did.
struct TIntakeResult {
    int Listed = 0;      // pictures the page lists
    int Delivered = 0;   // new pictures handed over
    bool Failed = false; // a new picture could not be taken up, which ended the page
};

// "タイムアウト", "HTTP 404", "サーバーエラー" (any status from 500), or empty when the failure
// has no short name (a refused connection, an unknown host).
QString CycleFailureReason(const std::exception& e);

// Nothing when the cycle went well: a picture came, or the page listed pictures and none was new.
// Otherwise the reason: "画像なし" for a page without pictures, else loadFailure (the reason the
// first new picture failed), or "画像なし" when that has none.
std::optional<QString> CycleFailure(const TIntakeResult& result, const QString& loadFailure);
