#include "app/StartOptions.h"

#include <QRegularExpression>
#include <QUrl>
#include <array>
#include <utility>

namespace {
// Options QGuiApplication and QApplication read themselves; each is followed by a value unless
// it is a switch. Qt accepts them with one dash or two.
constexpr std::array kQtOptionsWithValue = {"platform",        "platformpluginpath",
                                            "platformtheme",   "plugin",
                                            "qwindowgeometry", "qwindowicon",
                                            "qwindowtitle",    "session",
                                            "display",         "name",
                                            "geometry",        "title",
                                            "style",           "stylesheet"};
constexpr std::array kQtSwitches = {"reverse", "nograb", "dograb", "sync", "widgetcount"};

template <size_t N> bool OneOf(const QString& name, const std::array<const char*, N>& names) {
    for (const char* n : names)
        if (name == QLatin1String(n))
            return true;
    return false;
}

// An option split at its first "=": the name without its dashes, and the value after it.
struct TArgument {
    QString Name; // empty for an argument that is no option
    QString Value;
    bool ValueAttached = false;
};

TArgument SplitArgument(const QString& argument) {
    TArgument a;
    if (argument.startsWith(QLatin1String("--")))
        a.Name = argument.mid(2);
    else if (argument.startsWith(QLatin1Char('-')))
        a.Name = argument.mid(1);
    if (const qsizetype equals = a.Name.indexOf(QLatin1Char('=')); equals >= 0) {
        a.Value = a.Name.mid(equals + 1);
        a.Name.truncate(equals);
        a.ValueAttached = true;
    }
    return a;
}

// "YYYY-MM-DD hh:mm"; 0 when the text is not such a time.
TDateTime ParseMinute(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    TDateTime time = 0;
    if (!m.hasMatch() ||
        !TryEncodeDateTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                           m.captured(4).toInt(), m.captured(5).toInt(), 0, 0, time))
        return 0;
    return time;
}

// The options of --timelapse, gathered while reading and checked at the end.
struct TTimelapseArguments {
    bool Given = false;
    QString Camera, From, To, Out, Fps, Images;
    bool Levels = false;
    bool NoTime = false;
    QString FirstOwnOption; // the first of its options, to name when --timelapse is missing

    // Where the value of an option of the timelapse goes; null for another option.
    QString* ValueOf(const QString& argument, const QString& name) {
        if (!argument.startsWith(QLatin1String("--")))
            return nullptr;
        const std::array<std::pair<const char*, QString*>, 6> values = {{{"timelapse", &Camera},
                                                                         {"from", &From},
                                                                         {"to", &To},
                                                                         {"out", &Out},
                                                                         {"fps", &Fps},
                                                                         {"images", &Images}}};
        for (const auto& [option, target] : values)
            if (name == QLatin1String(option))
                return target;
        return nullptr;
    }
};

// The request of the arguments; an empty error when they are sound.
TTimelapseRequest TimelapseRequestOf(const TTimelapseArguments& a, QString& error) {
    TTimelapseRequest request;
    request.Camera = a.Camera;
    request.ImageFolder = a.Images;
    request.Levels = a.Levels;
    request.Caption = !a.NoTime;
    if (a.From.isEmpty() || a.To.isEmpty() || a.Out.isEmpty()) {
        error = QStringLiteral("--timelapse needs --from, --to and --out");
        return request;
    }
    request.From = ParseMinute(a.From);
    request.To = ParseMinute(a.To);
    if (request.From == 0 || request.To == 0) {
        error = QStringLiteral("--from and --to need a time \"YYYY-MM-DD hh:mm\"");
        return request;
    }
    request.OutputPath = a.Out;
    if (!TimelapseFormatOfFile(a.Out, request.Format)) {
        error = QStringLiteral("--out needs a file name ending in .mp4 or .gif: ") + a.Out;
        return request;
    }
    if (!a.Fps.isEmpty()) {
        bool number = false;
        request.Fps = a.Fps.toInt(&number);
        if (!number)
            request.Fps = 0;
    }
    if (const QString problem = TimelapseRequestProblem(request); !problem.isEmpty())
        error = QStringLiteral("--timelapse: ") + problem;
    return request;
}

bool IsWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

TStartOptions ParseStartOptions(const QStringList& arguments) {
    TStartOptions options;
    bool help = false;
    bool version = false;
    bool webUrl = false;
    const auto fail = [&](const QString& error) {
        options.Action = TStartOptions::TAction::Fail;
        options.Error = error;
        return options;
    };
    TTimelapseArguments timelapse;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const TArgument a = SplitArgument(argument);
        if (QString* target = timelapse.ValueOf(argument, a.Name)) {
            if (a.ValueAttached)
                *target = a.Value;
            else if (i + 1 < arguments.size())
                *target = arguments[++i];
            if (target->isEmpty())
                return fail(QStringLiteral("--%1 needs a value").arg(a.Name));
            if (target == &timelapse.Camera)
                timelapse.Given = true;
            else if (timelapse.FirstOwnOption.isEmpty())
                timelapse.FirstOwnOption = QStringLiteral("--") + a.Name;
            continue;
        }
        if (argument == QLatin1String("--levels") || argument == QLatin1String("--no-time")) {
            (argument == QLatin1String("--levels") ? timelapse.Levels : timelapse.NoTime) = true;
            if (timelapse.FirstOwnOption.isEmpty())
                timelapse.FirstOwnOption = argument;
            continue;
        }
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            version = true;
        } else if (argument == QLatin1String("--minimized")) {
            options.Minimized = true;
        } else if (argument == QLatin1String("--web-url")) {
            webUrl = true;
        } else if (argument.startsWith(QLatin1String("--")) && a.Name == QLatin1String("agency")) {
            QString value = a.Value;
            if (!a.ValueAttached) {
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("--agency needs an address"));
                value = arguments[++i];
            }
            if (!IsWebAddress(value))
                return fail(QStringLiteral("--agency needs an http or https address: ") + value);
            options.Agency = value;
        } else if (OneOf(a.Name, kQtOptionsWithValue)) {
            if (!a.ValueAttached)
                ++i;
        } else if (!OneOf(a.Name, kQtSwitches) || a.ValueAttached) {
            return fail(QStringLiteral("unknown option: ") + argument);
        }
    }
    if (help) {
        options.Action = TStartOptions::TAction::PrintHelp;
    } else if (version) {
        options.Action = TStartOptions::TAction::PrintVersion;
    } else if (webUrl && (timelapse.Given || !timelapse.FirstOwnOption.isEmpty())) {
        return fail(QStringLiteral("--web-url goes alone, without --timelapse"));
    } else if (webUrl) {
        options.Action = TStartOptions::TAction::WebUrl;
    } else if (timelapse.Given) {
        QString error;
        options.Timelapse = TimelapseRequestOf(timelapse, error);
        if (!error.isEmpty())
            return fail(error);
        options.Action = TStartOptions::TAction::Timelapse;
    } else if (!timelapse.FirstOwnOption.isEmpty()) {
        return fail(timelapse.FirstOwnOption + QStringLiteral(" belongs to --timelapse"));
    }
    return options;
}

QString StartOptionsUsage() {
    return QStringLiteral(
        "Usage: tesmora [--agency URL] [--minimized]\n"
        "       tesmora --timelapse CAMERA --from \"YYYY-MM-DD hh:mm\" --to \"YYYY-MM-DD hh:mm\"\n"
        "               --out FILE [--fps N] [--levels] [--no-time] [--images DIR]\n"
        "       tesmora --web-url\n"
        "       tesmora --help | --version\n"
        "\n"
        "Keeps the volcano camera pictures of the Japan Meteorological Agency on the desktop.\n"
        "\n"
        "Options:\n"
        "  --agency URL   This run talks to the site at URL: the folder holding the camera list\n"
        "                 page volc_img.php, gazo/ and funkasokuho/ (the demo passes the agency\n"
        "                 simulator, http://127.0.0.1:PORT/). It replaces the stored HomeURL,\n"
        "                 ImageURL and bulletin URL for this run only: the stored addresses are\n"
        "                 written back unchanged at the end, also when changed in the settings\n"
        "                 dialog during the run.\n"
        "  --minimized    Start hidden, with the tray icon shown.\n"
        "  --web-url      Print the address of the strip's web page with its key, for the\n"
        "                 settings in use, and end (without a display); exit code 1 when the\n"
        "                 web server is not enabled or has no key yet.\n"
        "  -h, --help     Print this text and end.\n"
        "  -v, --version  Print the version and end.\n"
        "\n"
        "Timelapse (without a display; the progress goes to standard error):\n"
        "  --timelapse CAMERA  Write the saved pictures of CAMERA from --from to --to (agency\n"
        "                 times, as the pictures are named; both minutes included) into FILE:\n"
        "                 an H.264 video for .mp4, an animated GIF for .gif. Ends with 0 when\n"
        "                 the file is written, 1 when nothing could be written (no picture in\n"
        "                 the range, a folder that cannot be written) and 2 for a usage error.\n"
        "  --fps N        Frames per second, 1 to 60 (default 10).\n"
        "  --levels       Apply the automatic level correction to every frame.\n"
        "  --no-time      Leave out each picture's time in the lower right corner.\n"
        "  --images DIR   The image folder (default: the one of the settings file).\n");
}

QString StartOptionsFiles(const TProgramFolders& folders) {
    const QString where =
        folders.Installed ? QStringLiteral("This copy runs installed and keeps its files in "
                                           "the user's folders:\n")
                          : QStringLiteral("This copy keeps its files beside its executable:\n");
    return QStringLiteral("\n") + where + QStringLiteral("  settings   ") + folders.SettingsFolder +
           QStringLiteral("/Tesmora.ini\n") + QStringLiteral("  error log  ") +
           folders.SettingsFolder + QStringLiteral("/TesmoraError.log\n") +
           QStringLiteral("  pictures   ") + folders.ImageFolder +
           QStringLiteral(" (unless [Folder] Images in the settings names another)\n");
}

QString StartOptionsVersion() {
    return QStringLiteral("tesmora " TESMORA_VERSION "\n");
}
