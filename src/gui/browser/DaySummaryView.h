#pragma once
// The browser's "日別" view: one camera's days, newest first, each with its date and its keogram
// at full size; the keograms load on a thread of their own. A click on a place in a keogram asks
// for the picture of that time.
#include "browser/ThumbnailWorker.h"
#include "common/DateTime.h"

#include <QDate>
#include <QScrollArea>
#include <memory>
#include <vector>

class QLabel;
class QVBoxLayout;

class TDaySummaryView : public QScrollArea {
    Q_OBJECT

public:
    explicit TDaySummaryView(QWidget* parent = nullptr);
    ~TDaySummaryView() override;

    // Lists camera's days of imageFolder; camera must be a checked camera folder name.
    void ShowCamera(const QString& imageFolder, const QString& camera);
    void Clear();

    int DayCount() const { return int(FRows.size()); }
    QDate Day(int row) const { return FRows[size_t(row)].Day; }
    // The label that shows a row's keogram, once it has come.
    QLabel* KeogramLabel(int row) const { return FRows[size_t(row)].Keogram; }
    int KeogramsPending() const { return FPending; }
    // What a click at x of a row's keogram does.
    void ClickKeogram(int row, int x);

Q_SIGNALS:
    // The saved picture of a clicked place.
    void PictureRequested(const QString& path);
    // A clicked place whose picture is no longer saved (time), or a gap mark (time 0).
    void PictureMissing(TDateTime time);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TRow {
        QDate Day;
        QLabel* Keogram = nullptr;
        std::vector<qint64> Columns;
    };

    void KeogramReady(quint64 listing, int index, const TThumbnailResult& result);

    QWidget* FContent = nullptr;
    QVBoxLayout* FLayout = nullptr;
    QString FImageFolder;
    QString FCamera;
    std::vector<TRow> FRows;
    quint64 FListing = 0;
    int FPending = 0;
    // Last: its thread stops first when the view goes.
    std::unique_ptr<TThumbnailWorker> FLoader;
};
