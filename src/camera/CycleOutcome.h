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

// "タイムアウト", "HTTP 404", "サーバーエラー" (any status from 500), "接続拒否", "接続リセット",
// "到達不能", "名前解決失敗", "転送拒否", "通信エラー" (any other failure of a request), or empty
// for a failure that is no request's.
QString CycleFailureReason(const std::exception& e);

// Nothing when the cycle went well: a picture came, or the page listed pictures and none was new.
// Otherwise the reason: "画像なし" for a page without pictures, else loadFailure (the reason the
// first new picture failed), or "画像なし" when that has none.
std::optional<QString> CycleFailure(const TIntakeResult& result, const QString& loadFailure);
