/*
 * Turns the command line into a TStartOptions and builds the help, folder and version texts;
 * printing is left to the caller. Each argument is split into name and value, then matched first
 * against the program's own options and next against those Qt reads, which pass without being
 * stored. The first argument that fits neither ends the parse with an error. Help and version are
 * only noted on the way and decided after the loop, so a wrong argument wins over them wherever it
 * stands.
 */
#include "settings/StartOptions.h"

#include <QUrl>
#include <array>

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

// The match is exact and case-sensitive; the empty name of a plain word matches nothing.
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
    // Tells "--agency=" with an empty value from "--agency", whose value is the next argument.
    bool ValueAttached = false;
};

TArgument SplitArgument(const QString& argument) {
    TArgument a;
    if (argument.startsWith(QLatin1String("--")))
        a.Name = argument.mid(2);
    else if (argument.startsWith(QLatin1Char('-')))
        a.Name = argument.mid(1);
    if (const qsizetype equals = a.Name.indexOf(QLatin1Char('=')); equals >= 0) {
        // Copied out before truncate cuts the value off the name.
        a.Value = a.Name.mid(equals + 1);
        a.Name.truncate(equals);
        a.ValueAttached = true;
    }
    return a;
}

// The host test turns away text such as "localhost/x", which parses as a valid relative address
// with neither scheme nor host.
bool IsWebAddress(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}
} // namespace

// The list must not begin with the program's own name: the loop starts at entry 0 and refuses
// plain words. A repeated --agency replaces the earlier one.
TStartOptions ParseStartOptions(const QStringList& arguments) {
    TStartOptions options;
    bool help = false;
    bool version = false;
    // Returns a copy of options, so values read before the wrong argument are still in it.
    const auto fail = [&](const QString& error) {
        options.Action = TStartOptions::TAction::Fail;
        options.Error = error;
        return options;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const TArgument a = SplitArgument(argument);
        // The whole argument is compared, so "--help=1" falls through to the refusal below.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            help = true;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            version = true;
        } else if (argument == QLatin1String("--minimized")) {
            options.Minimized = true;
        } else if (argument.startsWith(QLatin1String("--")) && a.Name == QLatin1String("agency")) {
            // Reached with two dashes only; "-agency" ends as an unknown option.
            QString value = a.Value;
            if (!a.ValueAttached) {
                if (i + 1 >= arguments.size())
                    return fail(QStringLiteral("--agency needs an address"));
                // Moving i on keeps the loop from reading the address as an argument of its own.
                value = arguments[++i];
            }
            if (!IsWebAddress(value))
                return fail(QStringLiteral("--agency needs an http or https address: ") + value);
            options.Agency = value;
        } else if (OneOf(a.Name, kQtOptionsWithValue)) {
            // Steps over a separate value: in "--style --help" the second word is the style, not a
            // request for help. When nothing follows, i runs past the end and the loop stops
            // without an error.
            if (!a.ValueAttached)
                ++i;
        } else if (!OneOf(a.Name, kQtSwitches) || a.ValueAttached) {
            // Plain words end here too, as does a switch with a value, such as "--sync=1".
            return fail(QStringLiteral("unknown option: ") + argument);
        }
    }
    // Help wins when both were given; with neither, Action keeps its initial value.
    if (help)
        options.Action = TStartOptions::TAction::PrintHelp;
    else if (version)
        options.Action = TStartOptions::TAction::PrintVersion;
    return options;
}

QString StartOptionsUsage() {
    return QStringLiteral(
        "Usage: tesmora [--agency URL] [--minimized]\n"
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
        "  -h, --help     Print this text and end.\n"
        "  -v, --version  Print the version and end.\n");
}

// The leading newline puts a blank line between this and the usage text when it is printed after
// it.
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
    // TESMORA_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return QStringLiteral("tesmora " TESMORA_VERSION "\n");
}
