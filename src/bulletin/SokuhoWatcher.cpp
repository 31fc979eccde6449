/*
 * Polls the bulletin list and turns what it finds into signals. A poll starts in Timer1Timer or
 * PollNow and goes through GetList to ListReceived; a top row newer than the stored LastDateTime
 * leads on through RequestInfo to InfoReceived. The finished callback travels along this path and
 * clears the poll's flag at the end, so a way out that skipped it would block later polls.
 * FTextPending carries a bulletin announced without its text from one poll to the next.
 */
#include "bulletin/SokuhoWatcher.h"

#include "bulletin/SokuhoPages.h"
#include "common/ActivityLog.h"
#include "common/AppGlobals.h"
#include "common/ErrorLog.h"
#include "http/HttpReplyLines.h"
#include "settings/Settings.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

namespace {
// The messages thrown in this code come from QString::toStdString, which writes UTF-8, so they are
// read back as UTF-8.
QString ExceptionText(const std::exception& e) {
    return QString::fromUtf8(e.what());
}
} // namespace

TSokuhoWatcher::TSokuhoWatcher(TSokuhoTiming timing, QObject* parent)
    : QObject(parent), FTiming(timing) {
    connect(&Timer1, &QTimer::timeout, this, &TSokuhoWatcher::Timer1Timer);
    SetPara();
}

// FRequests is the last member and so is destroyed first: its thread is joined while the members
// its callbacks use still exist.
TSokuhoWatcher::~TSokuhoWatcher() = default;

QString TSokuhoWatcher::PanelText(int index) const {
    return index >= 0 && index < 4 ? FPanels[index] : QString();
}

// index must be 0 to 3; unlike PanelText, this does not check it.
void TSokuhoWatcher::SetPanel(int index, const QString& text) {
    FPanels[index] = text;
    Q_EMIT PanelChanged(index, text);
}

int TSokuhoWatcher::IntervalMs() const {
    // Multiplied in 64 bits: an interval of 3000000 at 1000 ms gives 3000000000, which is cut to
    // 2147483647 instead of overflowing an int.
    const qint64 ms = qint64(Settings().SokuhoInterval) * FTiming.IntervalUnitMs;
    return static_cast<int>(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max()));
}

void TSokuhoWatcher::EnableTimer() {
    // A QTimer with interval 0 fires on every pass of the event loop. With SokuhoInterval at 0 the
    // first poll still runs, since it uses FirstPollMs, but none follows it.
    if (Timer1.interval() > 0)
        Timer1.start();
}

void TSokuhoWatcher::SetPara() {
    if (Timer1.isActive())
        Timer1.stop();
    if (Settings().SokuhoEnabled) {
        FEnabled = true;
        Timer1.setInterval(FTiming.FirstPollMs);
        // During a timer poll the timer stays off; the end of that poll starts it, with the
        // regular interval instead of FirstPollMs.
        if (!FProcessing)
            EnableTimer();
        SetPanel(0, tr("動作中"));
    } else {
        FEnabled = false;
        Timer1.setInterval(IntervalMs());
        SetPanel(0, tr("停止中"));
    }
}

void TSokuhoWatcher::Timer1Timer() {
    // A manual poll restarts the countdown when it ends.
    if (FProcessing || FManualPoll)
        return;
    // Stopped for the length of the poll, so the interval counts from the end of one poll to the
    // start of the next.
    Timer1.stop();
    if (AppClosing)
        return;
    FProcessing = true;
    SetPanel(1, tr("アクセス中"));
    GetList([this] {
        FProcessing = false;
        Timer1.setInterval(IntervalMs());
        // SetPara may have switched polling off while the poll ran; the timer then stays stopped.
        if (FEnabled)
            EnableTimer();
        SetPanel(1, QString());
        Q_EMIT PollFinished();
    });
}

void TSokuhoWatcher::PollNow() {
    if (FProcessing || FManualPoll)
        return;
    FManualPoll = true;
    GetList([this] {
        // A tick during a manual poll is ignored without stopping the timer, so it is still active
        // here if polling is on. With polling off, nothing is started.
        if (Timer1.isActive()) {
            Timer1.stop();
            Timer1.start();
        }
        FManualPoll = false;
        Q_EMIT PollFinished();
    });
}

void TSokuhoWatcher::GetList(std::function<void()> finished) {
    // Copied because the reading step runs on the download thread, away from the settings and the
    // watcher.
    const QString listUrl = Settings().SokuhoURL;
    FRequests.Get(
        listUrl, [this] { Q_EMIT ListCleared(); },
        [this, finished = std::move(finished)](const TSokuhoReply& reply) {
            ListReceived(reply, finished);
        },
        false,
        [listUrl](TSokuhoReply& reply) {
            reply.List = SokuhoListPage(reply.Body, listUrl, MaxListedRows);
            reply.Body.clear();
        });
}

void TSokuhoWatcher::ListReceived(const TSokuhoReply& reply,
                                  const std::function<void()>& finished) {
    // True once RequestInfo has taken over finished. Running it here as well would end the poll
    // before its announcement.
    bool announcing = false;
    // A poll still under way when the program closes is dropped.
    if (!AppClosing) {
        try {
            if (!reply.Ok)
                throw std::runtime_error(reply.Error.toStdString());
            ++FCount;
            SetPanel(2, QString::number(FCount));
            AddLog(tr("噴火速報取得試行(%1)").arg(FCount));
            const std::vector<TSokuhoRec>& rows = reply.List.Rows;
            Q_EMIT RowsListed(rows);
            SetPanel(3, reply.List.Cut ? tr("%1件まで表示").arg(MaxListedRows) : QString());
            if (!rows.empty())
                CheckTopRow(rows.front());
            // The page lists the newest bulletin first.
            if (!rows.empty() && rows.front().DateTime > Settings().LastDateTime) {
                const TSokuhoRec& newest = rows.front();
                if (newest.URL.isEmpty()) {
                    // With no page to fetch, the row itself is announced. Its time is stored
                    // first, so the next poll does not find it new again.
                    Settings().LastDateTime = newest.DateTime;
                    Q_EMIT RowShown(newest);
                    Q_EMIT DetailRequested();
                    Q_EMIT Announce(newest);
                } else {
                    // Goes ahead of waiting requests, so the poll completes its announcement
                    // before them. LastDateTime is raised in InfoReceived: with 09:00 stored and a
                    // top row of 10:05, it becomes 10:05 once the page was tried, and the next
                    // poll finds nothing newer.
                    RequestInfo(newest.URL, TInfoMode::Announce, newest, finished, true);
                    announcing = true;
                }
            } else if (FTextPending) {
                // The page of the bulletin announced without its text, once more.
                RequestInfo(FTextPending->URL, TInfoMode::Fill, FTextPending, finished, true);
                announcing = true;
            }
        } catch (const std::exception& e) {
            WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetList"), ExceptionText(e));
        }
    }
    if (!announcing && finished)
        finished();
}

// A top row whose time cannot be read can never be announced: the user must learn why.
void TSokuhoWatcher::CheckTopRow(const TSokuhoRec& top) {
    if (top.DateTime != 0) {
        // A readable top row clears the memory, so the same unreadable row is logged again if it
        // comes back later.
        FUnreadableTopRow.clear();
        return;
    }
    // The time is missing, so name, kind and link together tell whether this is the row already
    // logged.
    const QString row = top.VolcName + QLatin1Char(' ') + top.InfoType + QLatin1Char(' ') + top.URL;
    if (row == FUnreadableTopRow)
        return;
    FUnreadableTopRow = row;
    WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetList"),
                  QStringLiteral("The time of the newest bulletin cannot be read: ") + row);
}

void TSokuhoWatcher::GetInfo(const QString& url, bool notify) {
    // No row is passed, so even with notify a failed page is only logged, and LastDateTime stays
    // as it is.
    RequestInfo(url, notify ? TInfoMode::Announce : TInfoMode::Show, std::nullopt, {}, false);
}

void TSokuhoWatcher::RequestInfo(const QString& url, TInfoMode mode, std::optional<TSokuhoRec> row,
                                 std::function<void()> finished, bool first) {
    // finished must run even without a download, or the poll that handed it over would stay marked
    // as under way.
    if (url.isEmpty()) {
        if (finished)
            finished();
        return;
    }
    FRequests.Get(
        url,
        [this, mode] {
            // The row shown for a bulletin whose text is late stays until the text is there.
            if (mode != TInfoMode::Fill)
                Q_EMIT InfoCleared();
        },
        [this, mode, row = std::move(row),
         finished = std::move(finished)](const TSokuhoReply& reply) {
            // The result is reported before finished runs, so PollFinished comes after the
            // announcement.
            InfoReceived(reply, mode, row);
            Q_EMIT InfoFinished();
            if (finished)
                finished();
        },
        first,
        [](TSokuhoReply& reply) {
            // Runs only after a successful download; a failed reply reaches InfoReceived with
            // empty texts.
            reply.Info = SokuhoInfo(ReplyToLines(reply.Body));
            reply.Body.clear();
        });
}

void TSokuhoWatcher::InfoReceived(const TSokuhoReply& reply, TInfoMode mode,
                                  const std::optional<TSokuhoRec>& row) {
    if (AppClosing)
        return;
    const bool announcing = mode == TInfoMode::Announce && row;
    try {
        if (!reply.Ok) {
            // Its first failure was logged when it was announced.
            if (mode == TInfoMode::Fill)
                return;
            if (!announcing)
                throw std::runtime_error(reply.Error.toStdString());
            // A bulletin whose page fails must not stay silent: the row says what was issued,
            // and its text follows when a later poll gets the page.
            WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetInfo"), reply.Error);
            // LastDateTime is only moved forward, so bulletins already seen do not become new
            // again.
            if (row->DateTime > Settings().LastDateTime)
                Settings().LastDateTime = row->DateTime;
            Q_EMIT RowShown(*row);
            Q_EMIT DetailRequested();
            // ListReceived asks for this page again at later polls, as long as no newer bulletin
            // tops the list.
            FTextPending = row;
            Q_EMIT Announce(row);
            return;
        }
        // The page of a newer bulletin has arrived, so a text still pending for an earlier one is
        // given up.
        if (announcing) {
            if (row->DateTime > Settings().LastDateTime)
                Settings().LastDateTime = row->DateTime;
            FTextPending.reset();
        }
        const TSokuhoInfo& info = reply.Info;
        if (mode == TInfoMode::Fill) {
            // Late text for the row already announced; nothing sounds or shows again.
            FTextPending.reset();
            // The pending entry is already cleared: a page that arrives without text is not asked
            // for again, only a failed download is.
            if (!info.Body.isEmpty())
                Q_EMIT InfoFilled(info.Title, info.Body);
            return;
        }
        Q_EMIT InfoShown(info.Title, info.Body);
        if (!info.Body.isEmpty()) {
            if (mode == TInfoMode::Announce)
                Q_EMIT Announce(row);
            else
                Q_EMIT ShowRequested();
        } else if (announcing) {
            // A page in a markup the window cannot read must not silence the alarm: the row
            // itself says what was issued.
            WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetInfo"),
                          QStringLiteral("No bulletin text found in ") + row->URL);
            Q_EMIT RowShown(*row);
            Q_EMIT Announce(row);
        }
        // Also reached when a page asked for by GetInfo had no text; Fill has returned before
        // this.
        Q_EMIT DetailRequested();
    } catch (const std::exception& e) {
        WriteErrorLog(QStringLiteral("TFunkaSokuhoForm.GetInfo"), ExceptionText(e));
    }
}
