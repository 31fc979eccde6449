// The strip's web page in a real browser: Debian's chromium, headless, driven over its DevTools
// pipe, opens the real program's page with the key, shows the tiles with their pictures decoded,
// shows the alarm of an announced bulletin and follows a new picture without a reload.
#include "AgencySim.h"
#include "DevTools.h"
#include "TestSupport.h"
#include "WebProgram.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

// The decoded widths of the tiles' pictures once each has loaded or failed (0).
const QString kPictureWidths = QStringLiteral(R"(Promise.all(
  [...document.querySelectorAll('.tile img')].map((picture) => new Promise((resolve) => {
    if (picture.complete && picture.src) return resolve(picture.naturalWidth);
    picture.addEventListener('load', () => resolve(picture.naturalWidth), {once: true});
    picture.addEventListener('error', () => resolve(0), {once: true});
  }))))");

// The simulator, the real program against it with its web page, and a browser with one page.
class WebBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        Chromium = TDevTools::FindChromium();
        if (Chromium.empty())
            GTEST_SKIP() << "no chromium on PATH (Debian package chromium, which scripts/setup "
                            "installs) and no TESMORA_CHROMIUM";
        ASSERT_GT(Sim.Start(), 0);
    }
    // Starts the program showing cameras, then the browser and its page.
    void Open(const QStringList& cameras, const QByteArray& moreIni = {}) {
        ASSERT_NO_FATAL_FAILURE(
            Program.Start(QString::fromStdString(Sim.BaseUrl()), cameras, moreIni));
        Browser = std::make_unique<TDevTools>(Chromium, Profile.path().toStdString());
        Page = Browser->OpenPage();
    }

    std::string Chromium;
    AgencySim Sim;
    TWebProgram Program;
    QTemporaryDir Profile;
    std::unique_ptr<TDevTools> Browser;
    QString Page;
};

TEST_F(WebBrowser, ThePageShowsTheStripItsAlarmAndANewPictureWithoutAReload) {
    const QString camera = SimCameraName(7); // 浅間山（追分）
    // Not the first start, the feed read every 30 s and the tiles' pictures every 60 s.
    ASSERT_NO_FATAL_FAILURE(Open({camera, SimCameraName(13)},
                                 "[Feed]\r\nInterval=30\r\nNewest=2024-05-01T00:00:00Z\r\n"
                                 "[Http]\r\nInterval=60\r\n"));
    TDevTools& browser = *Browser;
    const QString& page = Page;
    TWebProgram& program = Program;
    AgencySim& sim = Sim;
    browser.Navigate(page, program.Url());

    const QString home = QStringLiteral("http://127.0.0.1:%1/").arg(program.Port());
    EXPECT_EQ(browser.Evaluate(page, QStringLiteral("location.href")).toString(), home)
        << "the key left the address";
    EXPECT_EQ(browser.Evaluate(page, QStringLiteral("document.cookie")).toString(), QString())
        << "the key's cookie is out of the scripts' reach";
    EXPECT_EQ(browser.Evaluate(page, QStringLiteral("document.documentElement.lang")).toString(),
              QStringLiteral("ja"));
    browser.WaitUntil(page,
                      QStringLiteral("[...document.querySelectorAll('.tile img')].filter((p) => "
                                     "p.dataset.src).length === 2"),
                      60s);
    const QJsonArray widths = browser.Evaluate(page, kPictureWidths).toArray();
    ASSERT_EQ(widths.size(), 2);
    for (const QJsonValue& width : widths)
        EXPECT_GT(width.toInt(), 0) << "a picture decoded";
    const QString first =
        browser.Evaluate(page, QStringLiteral("document.querySelector('.tile img').dataset.src"))
            .toString();
    browser.Evaluate(page, QStringLiteral("window.unchanged = true"));

    // A bulletin the program announces with its sound stands at the top of the page.
    SimReportOrder bulletin;
    bulletin.Volcano = "浅間山";
    ASSERT_FALSE(sim.IssueReport(bulletin).empty());
    browser.WaitUntil(page,
                      QStringLiteral("!document.getElementById('alarm').hidden && "
                                     "document.getElementById('alarm-text').textContent"
                                     ".includes('浅間山')"),
                      90s);
    EXPECT_EQ(browser
                  .Evaluate(page, QStringLiteral("document.getElementById('alarm-title')"
                                                 ".textContent"))
                  .toString(),
              QStringLiteral("噴火速報"));

    // The tiles fetch every 60 s; the simulator's next pictures follow without a reload.
    browser.WaitUntil(
        page, QStringLiteral("document.querySelector('.tile img').dataset.src !== '%1'").arg(first),
        180s);
    const QJsonArray after = browser.Evaluate(page, kPictureWidths).toArray();
    ASSERT_FALSE(after.isEmpty());
    EXPECT_GT(after[0].toInt(), 0);
    EXPECT_TRUE(browser.Evaluate(page, QStringLiteral("window.unchanged === true")).toBool())
        << "the page was not reloaded";
    EXPECT_TRUE(program.Stop());
}

TEST_F(WebBrowser, WithoutTheKeyThePageShowsNothingOfTheStrip) {
    ASSERT_NO_FATAL_FAILURE(Open({SimCameraName(7)}));
    TDevTools& browser = *Browser;
    const QString& page = Page;
    TWebProgram& program = Program;
    browser.Navigate(page, QStringLiteral("http://127.0.0.1:%1/").arg(program.Port()));
    EXPECT_TRUE(browser.Evaluate(page, QStringLiteral("document.getElementById('tiles') === null"))
                    .toBool());
    EXPECT_TRUE(program.Stop());
}

// A link to the address on another site's page (127.0.0.1 and a data: page are different sites):
// the key's SameSite=Strict cookie is not sent on a redirect that another site started, so the
// page comes in through a refresh of its own.
TEST_F(WebBrowser, OpenedFromAnotherSitesLinkThePageComesIn) {
    ASSERT_NO_FATAL_FAILURE(Open({SimCameraName(7)}));
    TDevTools& browser = *Browser;
    const QString& page = Page;
    TWebProgram& program = Program;
    browser.Navigate(
        page, QStringLiteral("data:text/html,<a id=link href='%1'>Tesmora</a>").arg(program.Url()));
    // Clicked after the call returns, so that the navigation does not end the call itself.
    browser.Evaluate(page,
                     QStringLiteral("setTimeout(() => document.getElementById('link').click())"));
    browser.WaitForEvent(QStringLiteral("Page.loadEventFired"), page); // the refresh
    browser.WaitForEvent(QStringLiteral("Page.loadEventFired"), page); // the page
    EXPECT_TRUE(browser.Evaluate(page, QStringLiteral("document.getElementById('tiles') !== null"))
                    .toBool());
    EXPECT_EQ(browser.Evaluate(page, QStringLiteral("location.href")).toString(),
              QStringLiteral("http://127.0.0.1:%1/").arg(program.Port()));
    EXPECT_TRUE(program.Stop());
}

// A tile leads to its camera's day: the saved pictures with a slider and a play button.
TEST_F(WebBrowser, ATilesCameraPagePlaysTheDaysPictures) {
    ASSERT_NO_FATAL_FAILURE(Open({SimCameraName(7)}));
    TDevTools& browser = *Browser;
    const QString& page = Page;
    TWebProgram& program = Program;
    browser.Navigate(page, program.Url());
    browser.WaitUntil(page,
                      QStringLiteral("document.querySelector('.tile img') && "
                                     "document.querySelector('.tile img').dataset.src"),
                      60s);
    // The simulator's page lists ten pictures: the tile takes them one after another.
    browser.WaitUntil(page,
                      QStringLiteral("document.querySelector('.tile a').href.includes('day=')"));
    browser.Navigate(
        page, browser.Evaluate(page, QStringLiteral("document.querySelector('.tile a').href"))
                  .toString());
    browser.WaitUntil(page, QStringLiteral("!document.getElementById('viewer').hidden"));
    const int last =
        browser.Evaluate(page, QStringLiteral("Number(document.getElementById('slider').max)"))
            .toInt();
    EXPECT_GT(last, 0) << "the day's pictures on the slider";
    EXPECT_GT(browser
                  .Evaluate(page, QStringLiteral(R"(new Promise((resolve) => {
                      const p = document.getElementById('picture');
                      if (p.complete) return resolve(p.naturalWidth);
                      p.addEventListener('load', () => resolve(p.naturalWidth), {once: true});
                      p.addEventListener('error', () => resolve(0), {once: true});
                    }))"))
                  .toInt(),
              0);
    EXPECT_EQ(
        browser.Evaluate(page, QStringLiteral("Number(document.getElementById('slider').value)"))
            .toInt(),
        last)
        << "the newest shows first";
    browser.Evaluate(page, QStringLiteral("document.getElementById('play').click()"));
    browser.WaitUntil(page,
                      QStringLiteral("Number(document.getElementById('slider').value) === 1"));
    EXPECT_TRUE(browser.Evaluate(page, QStringLiteral("document.getElementById('next').href"))
                    .toString()
                    .contains(QStringLiteral("day=")));
    EXPECT_TRUE(program.Stop());
}

} // namespace
