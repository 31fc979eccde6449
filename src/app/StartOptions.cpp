/*
 * Turns the command line into one TStartOptions, whose Action says what the run does, and builds
 * the help, version and usage error texts. ParseStartOptions reads the arguments once from left to
 * right, gathering the options of --timelapse and --summary as raw strings in a TCommandArguments.
 * Only after the last argument does it choose the action and check which options belong together,
 * so their order is free. TimelapseRequestOf and SummaryRequestOf then make typed requests of the
 * strings and report a problem through their error string.
 */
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
    // Keeps any further "=": "--out=a=b.gif" gives the name "out" and the value "a=b.gif".
    QString Value;
    // Tells "--out=" (true, with an empty Value) from "--out", whose value is the next argument.
    bool ValueAttached = false;
};

TArgument SplitArgument(const QString& argument) {
    TArgument a;
    if (argument.startsWith(QLatin1String("--")))
        a.Name = argument.mid(2);
    else if (argument.startsWith(QLatin1Char('-')))
        a.Name = argument.mid(1);
    // Looks in Name, which is empty for an argument without a dash, so "a=b" stays no option.
    if (const qsizetype equals = a.Name.indexOf(QLatin1Char('=')); equals >= 0) {
        a.Value = a.Name.mid(equals + 1);
        a.Name.truncate(equals);
        a.ValueAttached = true;
    }
    return a;
}

// "YYYY-MM-DD hh:mm"; 0 when the text is not such a time.
TDateTime ParseMinute(const QString& text) {
    // The pattern demands the whole shape with its leading zeros, so "2024-3-1 9:05" fails;
    // "2024-02-30 10:00" has the shape and is left to TryEncodeDateTime.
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

// The options of --timelapse and --summary, gathered while reading and checked at the end.
struct TCommandArguments {
    bool Timelapse = false;
    bool Summary = false;
    // Empty means not given: ParseStartOptions refuses an empty value, so an empty string cannot
    // come from the command line.
    QString Camera, SummaryCamera, From, To, Out, Fps, Images, Day;
    bool Levels = false;
    bool NoTime = false;
    bool Sheet = false;
    // The first option of either command alone, to name when it is used without it, and the
    // first shared one.
    QString FirstTimelapseOption, FirstSummaryOption, FirstSharedOption;

    // Where the value of an option of the commands goes; null for another option.
    QString* ValueOf(const QString& argument, const QString& name) {
        // Only the two-dash spelling counts; "-out" finds no target and ends as an unknown option.
        if (!argument.startsWith(QLatin1String("--")))
            return nullptr;
        // The targets point into this object, which lets the caller compare the result with the
        // address of Camera or SummaryCamera. A further entry needs the count 8 raised with it.
        const std::array<std::pair<const char*, QString*>, 8> values = {
            {{"timelapse", &Camera},
             {"summary", &SummaryCamera},
             {"from", &From},
             {"to", &To},
             {"out", &Out},
             {"fps", &Fps},
             {"images", &Images},
             {"day", &Day}}};
        for (const auto& [option, target] : values)
            if (name == QLatin1String(option))
                return target;
        return nullptr;
    }

    // Notes an option other than the commands themselves.
    void Saw(const QString& option) {
        // Whatever is not listed here counts as a timelapse option, so a new option of --summary
        // or of both commands has to be added to these tests.
        QString& first = option == QLatin1String("--day") || option == QLatin1String("--sheet")
                             ? FirstSummaryOption
                         : option == QLatin1String("--out") || option == QLatin1String("--images")
                             ? FirstSharedOption
                             : FirstTimelapseOption;
        if (first.isEmpty())
            first = option;
    }
};

// The request of the arguments; an empty error when they are sound.
TTimelapseRequest TimelapseRequestOf(const TCommandArguments& a, QString& error) {
    // The checks go from missing options to times, file ending and the remaining values, and the
    // first failure ends them. error must come in empty, as it is written only on a failure; the
    // request may then be partly filled and is not to be used.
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
        // Text such as "ten" becomes 0, outside the 1 to 60 of the help text, and goes on to
        // TimelapseRequestProblem with the other values.
        if (!number)
            request.Fps = 0;
    }
    if (const QString problem = TimelapseRequestProblem(request); !problem.isEmpty())
        error = QStringLiteral("--timelapse: ") + problem;
    return request;
}

// "YYYY-MM-DD"; an invalid date when the text is not one.
QDate ParseDay(const QString& text) {
    // QDate sees only text of this shape; "2024-02-30" has it, but is no date and comes back
    // invalid.
    static const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return pattern.match(text).hasMatch() ? QDate::fromString(text, Qt::ISODate) : QDate();
}

// The counterpart of TimelapseRequestOf, with the same rule for error: empty on entry, written
// only on a failure.
TDaySummaryRequest SummaryRequestOf(const TCommandArguments& a, QString& error) {
    TDaySummaryRequest request;
    request.Camera = a.SummaryCamera;
    request.ImageFolder = a.Images;
    request.Sheet = a.Sheet;
    request.OutputPath = a.Out;
    if (a.Day.isEmpty() || a.Out.isEmpty()) {
        error = QStringLiteral("--summary needs --day and --out");
        return request;
    }
    // An unreadable day is not caught here; it goes on as an invalid date for
    // DaySummaryRequestProblem to judge.
    request.Day = ParseDay(a.Day);
    if (const QString problem = DaySummaryRequestProblem(request); !problem.isEmpty())
        error = QStringLiteral("--summary: ") + problem;
    return request;
}

// StrictMode keeps QUrl from repairing a malformed text. The host test turns away "localhost",
// which parses as a bare path, and QUrl lowers the scheme's case, so "HTTP" passes too.
bool IsWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

// The arguments must come without the program's name, since a word without a dash has an empty
// option name and is refused as unknown. A wrong argument ends the reading at once; conflicts
// between options are judged after the loop.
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
    TCommandArguments commands;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const TArgument a = SplitArgument(argument);
        // Takes both spellings: "--out x.gif" moves i past the value, "--out=x.gif" does not. A
        // following argument is taken as the value even when it begins with a dash.
        if (QString* target = commands.ValueOf(argument, a.Name)) {
            if (a.ValueAttached)
                *target = a.Value;
            else if (i + 1 < arguments.size())
                *target = arguments[++i];
            // "--fps=" is refused here rather than passing for an option that was not given.
            if (target->isEmpty())
                return fail(QStringLiteral("--%1 needs a value").arg(a.Name));
            // The target's address tells the commands from their options. Saw gets the name
            // without its value, "--out" for "--out=x.gif", because it compares whole strings.
            if (target == &commands.Camera)
                commands.Timelapse = true;
            else if (target == &commands.SummaryCamera)
                commands.Summary = true;
            else
                commands.Saw(QStringLiteral("--") + a.Name);
            continue;
        }
        // Compared with the whole argument, so "--levels=1" does not match and ends as an unknown
        // option. The nested choice picks the flag itself, which is then set.
        if (argument == QLatin1String("--levels") || argument == QLatin1String("--no-time") ||
            argument == QLatin1String("--sheet")) {
            (argument == QLatin1String("--levels")    ? commands.Levels
             : argument == QLatin1String("--no-time") ? commands.NoTime
                                                      : commands.Sheet) = true;
            commands.Saw(argument);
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
            // "--agency=" leaves the value empty, which IsWebAddress refuses further down.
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
            // Qt's own options are passed over with their value, so "-style fusion" does not leave
            // "fusion" to be refused. When such an option is the last argument, i goes past the
            // end and the loop stops.
            if (!a.ValueAttached)
                ++i;
        } else if (!OneOf(a.Name, kQtSwitches) || a.ValueAttached) {
            return fail(QStringLiteral("unknown option: ") + argument);
        }
    }
    // The order of the branches is the precedence: help before version, and both before any
    // conflict between options. "--help --web-url --timelapse cam" prints the help, while "--help
    // --bogus" has already failed in the loop.
    if (help) {
        options.Action = TStartOptions::TAction::PrintHelp;
    } else if (version) {
        options.Action = TStartOptions::TAction::PrintVersion;
    } else if (webUrl && (commands.Timelapse || commands.Summary ||
                          !commands.FirstTimelapseOption.isEmpty() ||
                          !commands.FirstSummaryOption.isEmpty() ||
                          !commands.FirstSharedOption.isEmpty())) {
        return fail(QStringLiteral("--web-url goes alone, without --timelapse or --summary"));
    } else if (webUrl) {
        options.Action = TStartOptions::TAction::WebUrl;
    } else if (commands.Timelapse && commands.Summary) {
        return fail(QStringLiteral("--timelapse and --summary are two commands: one at a time"));
    } else if (commands.Timelapse) {
        // --out and --images serve both commands, so FirstSharedOption is not tested.
        if (!commands.FirstSummaryOption.isEmpty())
            return fail(commands.FirstSummaryOption + QStringLiteral(" belongs to --summary"));
        QString error;
        options.Timelapse = TimelapseRequestOf(commands, error);
        if (!error.isEmpty())
            return fail(error);
        options.Action = TStartOptions::TAction::Timelapse;
    } else if (commands.Summary) {
        if (!commands.FirstTimelapseOption.isEmpty())
            return fail(commands.FirstTimelapseOption + QStringLiteral(" belongs to --timelapse"));
        QString error;
        options.Summary = SummaryRequestOf(commands, error);
        if (!error.isEmpty())
            return fail(error);
        options.Action = TStartOptions::TAction::Summary;
    } else if (!commands.FirstTimelapseOption.isEmpty()) {
        // From here on neither command was given, so an option of theirs that was seen has nothing
        // to act on and is named in the error.
        return fail(commands.FirstTimelapseOption + QStringLiteral(" belongs to --timelapse"));
    } else if (!commands.FirstSummaryOption.isEmpty()) {
        return fail(commands.FirstSummaryOption + QStringLiteral(" belongs to --summary"));
    } else if (!commands.FirstSharedOption.isEmpty()) {
        return fail(commands.FirstSharedOption +
                    QStringLiteral(" belongs to --timelapse or --summary"));
    }
    return options;
}

// The option names, limits and defaults given here are plain text tied to nothing in the parser,
// so a change there has to be made here by hand.
QString StartOptionsUsage() {
    // The command line speaks English, as its options do.
    return QStringLiteral(
        "Usage: tesmora [--agency URL] [--minimized]\n"
        "       tesmora --timelapse CAMERA --from \"YYYY-MM-DD hh:mm\" --to \"YYYY-MM-DD hh:mm\"\n"
        "               --out FILE [--fps N] [--levels] [--no-time] [--images DIR]\n"
        "       tesmora --summary CAMERA --day YYYY-MM-DD --out FILE.png [--sheet]\n"
        "               [--images DIR]\n"
        "       tesmora --web-url\n"
        "       tesmora --help | --version\n"
        "\n"
        "Keeps the volcano camera pictures of the Japan Meteorological Agency on the desktop.\n"
        "\n"
        "Options:\n"
        "  --agency URL   This run talks to the site at URL: the folder holding the camera list\n"
        "                 page volc_img.php, gazo/, funkasokuho/ and the XML feed\n"
        "                 developer/xml/feed/eqvol.xml (the demo passes the agency simulator,\n"
        "                 http://127.0.0.1:PORT/). It replaces the stored HomeURL, ImageURL and\n"
        "                 bulletin URL for this run only: the stored addresses are written back\n"
        "                 unchanged at the end, also when changed in the settings dialog during\n"
        "                 the run.\n"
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
        "  --images DIR   The image folder (default: the one of the settings file).\n"
        "\n"
        "Day summary (without a display):\n"
        "  --summary CAMERA  Write the keogram of CAMERA's day --day (the agency's date, 00:00\n"
        "                 to 23:59 Japan time) into FILE.png: the middle column of every saved\n"
        "                 picture of the day side by side, with hour ticks, and under it each\n"
        "                 picture's mean brightness and red excess. Ends with 0 when the file\n"
        "                 is written, 1 when nothing could be written (no picture that day, a\n"
        "                 folder that cannot be written) and 2 for a usage error. The program\n"
        "                 itself writes both summaries of every camera's day shortly after\n"
        "                 midnight into the image folder's 日別 folder.\n"
        "  --day YYYY-MM-DD  The day.\n"
        "  --sheet        Write the day sheet instead: the 24 hourly pictures in a 6 x 4 grid.\n"
        "  --images DIR   As for --timelapse.\n");
}

// The error goes in with a single arg(), so a "%1" typed by the user inside it is not replaced
// again.
QString StartOptionsUsageError(const QString& error) {
    return QStringLiteral("tesmora: %1\nTry 'tesmora --help' for more information.\n").arg(error);
}

// Begins with an empty line, so it can follow another text. The settings file is not read here:
// the picture folder shown is the one in folders, and a folder set in the settings appears only as
// the remark in the last line.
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

// The pieces join into one literal at compile time, so TESMORA_VERSION must be defined as a quoted
// string, not a bare number.
QString StartOptionsVersion() {
    return QStringLiteral("tesmora " TESMORA_VERSION "\n");
}
