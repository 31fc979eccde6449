/*
 * Shows a camera's days as a scrolling column of dates and keogram labels. ShowCamera builds the
 * rows at once and hands the keogram paths to the loader in the same order, so the index that
 * comes back to KeogramReady is also the row's. FListing keeps late results of an earlier listing
 * out. A left click on a loaded keogram goes through eventFilter to ClickKeogram, which answers
 * with one of two signals.
 */
#include "gui/browser/DaySummaryView.h"

#include "language/InterfaceLanguage.h"
#include "store/DaySummaryFolder.h"
#include "summary/KeogramColumns.h"
#include "summary/KeogramPlace.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

namespace {
TThumbnailResult LoadKeogramResult(const QString& path) {
    TThumbnailResult result;
    result.Picture = LoadKeogram(path);
    if (result.Picture.isNull())
        result.Error = path + QStringLiteral(": not a keogram picture");
    return result;
}
} // namespace

TDaySummaryView::TDaySummaryView(QWidget* parent)
    : QScrollArea(parent), FLoader(std::make_unique<TThumbnailWorker>(LoadKeogramResult)) {
    setWidgetResizable(true);
    Clear();
    connect(FLoader.get(), &TThumbnailWorker::ThumbnailReady, this, &TDaySummaryView::KeogramReady);
}

TDaySummaryView::~TDaySummaryView() = default;

void TDaySummaryView::Clear() {
    FLoader->Cancel();
    // Results still on their way from the old listing must not match any more; FRows also holds
    // bare pointers to labels that setWidget deletes below.
    FListing = 0;
    FPending = 0;
    FRows.clear();
    // The scroll area deletes the rows of the last listing with their holder.
    FContent = new QWidget;
    FLayout = new QVBoxLayout(FContent);
    FLayout->addStretch(1);
    setWidget(FContent);
}

void TDaySummaryView::ShowCamera(const QString& imageFolder, const QString& camera) {
    Clear();
    FImageFolder = imageFolder;
    FCamera = camera;
    QStringList paths;
    for (const QDate& day : KeogramDays(imageFolder, camera)) {
        auto* row = new QWidget(FContent);
        auto* column = new QVBoxLayout(row);
        column->setContentsMargins(4, 4, 4, 4);
        column->addWidget(new QLabel(day.toString(InterfaceDateFormat()), row));
        auto* keogram = new QLabel(tr("読み込み中…"), row);
        keogram->setCursor(Qt::PointingHandCursor);
        keogram->setToolTip(tr("クリックするとその時刻の画像を開きます"));
        keogram->installEventFilter(this);
        column->addWidget(keogram);
        // The stretch stays last: with it alone count() is 1 and the first row goes in at 0, the
        // next at 1.
        FLayout->insertWidget(FLayout->count() - 1, row);
        FRows.push_back({day, keogram, {}});
        paths << DaySummaryPath(imageFolder, camera, day, TDaySummaryKind::Keogram);
    }
    FPending = int(paths.size());
    FListing = FLoader->Start(paths);
}

void TDaySummaryView::KeogramReady(quint64 listing, int index, const TThumbnailResult& result) {
    if (listing != FListing || index < 0 || size_t(index) >= FRows.size())
        return;
    --FPending;
    TRow& row = FRows[size_t(index)];
    if (result.Picture.isNull()) {
        row.Keogram->setText(tr("キーグラムを読み込めません"));
        return;
    }
    // Columns stays empty until a picture has loaded, which is how eventFilter knows to ignore
    // clicks on the waiting or error text.
    row.Columns = KeogramColumns(result.Picture);
    row.Keogram->setPixmap(QPixmap::fromImage(result.Picture));
    // With the label at the picture's exact size, a click's x in the label is an x in the keogram.
    row.Keogram->setFixedSize(result.Picture.size());
}

void TDaySummaryView::ClickKeogram(int row, int x) {
    const TRow& entry = FRows.at(size_t(row));
    const TKeogramPlace place = KeogramPlaceAt(FImageFolder, FCamera, entry.Day, entry.Columns, x);
    if (place.Path.isEmpty())
        Q_EMIT PictureMissing(place.Time);
    else
        Q_EMIT PictureRequested(place.Path);
}

bool TDaySummaryView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        for (size_t row = 0; row < FRows.size(); ++row)
            if (FRows[row].Keogram == watched && press->button() == Qt::LeftButton &&
                !FRows[row].Columns.empty()) {
                ClickKeogram(int(row), press->position().toPoint().x());
                return true;
            }
    }
    // QScrollArea follows its content widget's size through this same method, so events not taken
    // here have to go on to it.
    return QScrollArea::eventFilter(watched, event);
}
