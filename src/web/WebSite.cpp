/*
 * Answers the requests for the strip's web page. AddWebSite builds one shared site object, which
 * reads its templates and files out of the Qt resources up front and registers the routes. The
 * index page, scripts and style are answered from memory, the camera page is filled anew at each
 * request, and the API and picture routes ask the board or the picture tree at that moment. A
 * camera named in a request has to pass the board first, and input that fails a check gets an
 * error status.
 */
#include "web/WebSite.h"

#include "store/PictureLookup.h"
#include "store/PictureRange.h"
#include "web/WebFields.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <memory>

namespace {

const std::string kHtml = "text/html; charset=utf-8";
const std::string kJson = "application/json; charset=utf-8";
// What is made anew for every request is never kept; a picture of one time never changes.
const std::pair<std::string, std::string> kNoStore{"Cache-Control", "no-store"};
const std::pair<std::string, std::string> kKeepPicture{"Cache-Control", "private, max-age=86400"};
// Bounds one /api/pictures answer; a longer list is cut here and marked with "more".
constexpr qsizetype kMaxListedPictures = 20000;

QString ResourceText(const QString& name) {
    QFile file(QStringLiteral(":/web/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Each reply made here gets exactly one Cache-Control header. Pass keep only for a body that does
// not change under its address: a browser may then show its copy for 86400 seconds, a whole day,
// without asking again.
TWebReply Reply(QByteArray body, std::string type, bool keep = false) {
    TWebReply reply;
    reply.ContentType = std::move(type);
    reply.Body = std::move(body);
    reply.Headers.push_back(keep ? kKeepPicture : kNoStore);
    return reply;
}

// The page's words, HTML-escaped, and all of them as JSON in an attribute for its script.
std::map<QString, QString> PageValues(const TWebTexts& texts) {
    std::map<QString, QString> values;
    for (const auto& [name, text] : texts.Words)
        values[name] = text.toHtmlEscaped();
    // Set after the words, so these two names win over a word called the same. The JSON is full of
    // double quotes, which would end the attribute holding it if they were not escaped.
    values[QStringLiteral("lang")] = texts.Language.toHtmlEscaped();
    values[QStringLiteral("words")] = texts.WordsJson().toHtmlEscaped();
    return values;
}

class TWebSite {
public:
    explicit TWebSite(TWebSiteSources sources)
        : FSources(std::move(sources)), FValues(PageValues(FSources.Texts)),
          FIndex(FillWebTemplate(ResourceText(QStringLiteral("index.html")), FValues).toUtf8()),
          FCameraPage(ResourceText(QStringLiteral("camera.html"))) {}

    // self is this same object. The handlers that use the site hold copies of the pointer, so the
    // site lives as long as the server keeps its routes.
    void AddTo(TWebServer& server, const std::shared_ptr<TWebSite>& self) const {
        server.AddRoute("/", [self](const TWebRequest&) { return Reply(self->FIndex, kHtml); });
        for (const auto& [path, type] : {std::pair{"app.js", "text/javascript; charset=utf-8"},
                                         std::pair{"camera.js", "text/javascript; charset=utf-8"},
                                         std::pair{"style.css", "text/css; charset=utf-8"}}) {
            // Read once here and captured as bytes, so a request opens no file. A resource that
            // cannot be opened is served as an empty body.
            QFile file(QStringLiteral(":/web/") + QString::fromLatin1(path));
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            server.AddRoute(std::string("/") + path,
                            [bytes, type = std::string(type)](const TWebRequest&) {
                                return Reply(bytes, type);
                            });
        }
        server.AddRoute("/camera", [self](const TWebRequest& r) { return self->CameraPage(r); });
        server.AddRoute("/picture", [self](const TWebRequest& r) { return self->Picture(r); });
        server.AddRoute("/api/tiles", [self](const TWebRequest&) {
            return Reply(self->FSources.Board->TilesJson(self->FSources.Texts.TimeFormat), kJson);
        });
        server.AddRoute("/api/bulletins", [self](const TWebRequest&) {
            return Reply(self->FSources.Board->BulletinsJson(), kJson);
        });
        server.AddRoute("/api/levels", [self](const TWebRequest&) {
            return Reply(self->FSources.Board->LevelsJson(), kJson);
        });
        server.AddRoute("/api/pictures",
                        [self](const TWebRequest& r) { return self->PictureList(r); });
    }

private:
    // The camera of field when the strip shows it.
    std::optional<QString> ShownCamera(const TWebRequest& request, std::string_view field) const {
        // A name that WebCameraField refuses and a camera the board does not show give the same
        // empty result, so the callers answer both with the same 404.
        const std::optional<QString> camera = WebCameraField(request.Field(field));
        if (!camera || !FSources.Board->Shows(*camera))
            return std::nullopt;
        return camera;
    }

    TWebReply CameraPage(const TWebRequest& request) const {
        const std::optional<QString> camera = ShownCamera(request, "name");
        const std::string dayField = request.Field("day");
        // No day in the request means today; a day that is given but cannot be read stays empty
        // and ends in a 404 instead of quietly showing today.
        const std::optional<QDate> day =
            dayField.empty() ? std::optional<QDate>(FSources.Today()) : WebDayField(dayField);
        if (!camera || !day)
            return TWebReply::NotFound();
        // A copy for this request, since FValues is shared by all of them and must stay as it is.
        std::map<QString, QString> values = FValues;
        values[QStringLiteral("camera")] = camera->toHtmlEscaped();
        values[QStringLiteral("day")] = day->toString(QStringLiteral("yyyy-MM-dd"));
        values[QStringLiteral("dayDigits")] = day->toString(QStringLiteral("yyyyMMdd"));
        // addDays follows the calendar: for 1 March 2024 the previous link leads to 29 February.
        values[QStringLiteral("previous")] =
            WebCameraPageAddress(*camera, day->addDays(-1)).toHtmlEscaped();
        values[QStringLiteral("next")] =
            WebCameraPageAddress(*camera, day->addDays(1)).toHtmlEscaped();
        // Escaped twice: first as a query value, where a blank becomes %20, then for the HTML it
        // is put into.
        values[QStringLiteral("cameraField")] =
            QString::fromStdString(WebQueryValue(camera->toStdString())).toHtmlEscaped();
        return Reply(FillWebTemplate(FCameraPage, values).toUtf8(), kHtml);
    }

    TWebReply Picture(const TWebRequest& request) const {
        const std::optional<QString> camera = ShownCamera(request, "camera");
        const std::optional<TDateTime> time = WebTimeField(request.Field("time"));
        if (!camera || !time)
            return TWebReply::NotFound();
        // A tile's newest picture is read where the program saved it, others are looked up.
        const QString newest = FSources.Board->NewestFile(*camera, *time);
        TSavedPictureBytes picture =
            newest.isEmpty() ? ReadSavedPictureOf(FSources.ImageFolder(), *camera, *time)
                             : ReadSavedPicture(newest);
        if (!picture.ok())
            return TWebReply::NotFound();
        return Reply(std::move(picture.Bytes), "image/jpeg", true);
    }

    TWebReply PictureList(const TWebRequest& request) const {
        const std::optional<QString> camera = ShownCamera(request, "camera");
        const std::optional<TDateTime> from = WebTimeField(request.Field("from"));
        const std::optional<TDateTime> to = WebTimeField(request.Field("to"));
        if (!camera || !from || !to)
            return TWebReply::NotFound();
        // The difference of two times counts days, so a range of exactly 31 passes and anything
        // longer gets 400. from may equal to.
        if (*to < *from || *to - *from > kWebMaxListedDays) {
            TWebReply reply;
            reply.Status = 400;
            return reply;
        }
        const std::vector<TStoredPicture> stored =
            ListPictureRange(FSources.ImageFolder(), *camera, *from, *to);
        QJsonArray pictures;
        for (const TStoredPicture& picture : stored) {
            if (pictures.size() == kMaxListedPictures)
                break;
            pictures.append(QJsonObject{
                {QStringLiteral("time"),
                 FormatDateTime(QStringLiteral("yyyyMMddhhmmss"), picture.Time)},
                {QStringLiteral("shown"), FormatDateTime(FSources.Texts.TimeFormat, picture.Time)},
                {QStringLiteral("picture"), WebPictureAddress(*camera, picture.Time)}});
        }
        // "more" is judged on the full list, not on what was appended: 20000 stored pictures give
        // false, 20001 give true with the first 20000 listed.
        const QJsonObject root{
            {QStringLiteral("camera"), *camera},
            {QStringLiteral("pictures"), pictures},
            {QStringLiteral("more"), stored.size() > static_cast<std::size_t>(kMaxListedPictures)}};
        return Reply(QJsonDocument(root).toJson(QJsonDocument::Compact), kJson);
    }

    // The order of these members matters: they are initialised as declared, and FValues reads
    // FSources before FIndex reads FValues.
    const TWebSiteSources FSources;
    const std::map<QString, QString> FValues;
    const QByteArray FIndex;
    // Kept with its markers, since camera and day differ from request to request.
    const QString FCameraPage;
};

} // namespace

// Goes through the page once. In "a{{x}}b" the marker spans 1 to 6: "a" is copied, x's value
// follows, done becomes 6 and the final mid adds "b". Inserted text is not searched again, so a
// value that itself holds "{{words}}" stays as it is. Values go in unescaped; callers must escape
// them for HTML first.
QString FillWebTemplate(const QString& page, const std::map<QString, QString>& values) {
    // Letters only: braces around a name with a digit or a blank are no marker and stay in the
    // page.
    static const QRegularExpression marker(QStringLiteral("\\{\\{([A-Za-z]+)\\}\\}"));
    QString filled;
    qsizetype done = 0;
    for (auto it = marker.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        filled += page.mid(done, m.capturedStart() - done);
        if (const auto value = values.find(m.captured(1)); value != values.end())
            filled += value->second;
        done = m.capturedEnd();
    }
    return filled + page.mid(done);
}

void AddWebSite(TWebServer& server, TWebSiteSources sources) {
    const auto site = std::make_shared<TWebSite>(std::move(sources));
    site->AddTo(server, site);
}
