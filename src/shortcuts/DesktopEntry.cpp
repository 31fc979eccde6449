/*
 * Builds the text of a desktop entry in two layers of escaping. Each argument is first quoted by
 * the rules of an Exec line, then the joined line is escaped as a string value of the file format.
 * A reader undoes the layers in reverse, so their order must stay: the argument a\b gains quotes
 * and becomes "a\\b", and the file then holds "a\\\\b".
 */
#include "shortcuts/DesktopEntry.h"

#include <algorithm>

namespace {
// Characters that make an Exec argument need quotes.
const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
// Characters that need a backslash inside the quotes.
const QString kEscapedInQuotes = QStringLiteral("\"`$\\");

const QString kStartMinimised = QStringLiteral("--minimized");
const QString kIconName = QStringLiteral("tesmora");
} // namespace

QString QuoteExecArgument(const QString& argument) {
    QString text = argument;
    // A percent sign starts a field code in Exec, so 100% is written 100%%. It needs no quotes of
    // its own.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"));
    // An empty argument is written as a pair of quotes; bare, it would vanish between the blanks
    // of the joined line.
    const bool needsQuotes = text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) {
                                 return kReserved.contains(c);
                             });
    if (!needsQuotes)
        return text;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        // For example, the argument a $b becomes "a \$b": the blank is covered by the quotes, the
        // dollar sign needs its backslash.
        if (kEscapedInQuotes.contains(c))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return quoted + QLatin1Char('"');
}

// Works character by character in one pass, so a backslash added by one escape is not escaped
// again by another.
QString EscapeDesktopValue(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        default:
            escaped += c;
        }
    }
    // Blanks around a value are dropped when it is read; a leading one must be written \s.
    if (escaped.startsWith(QLatin1Char(' ')))
        escaped.replace(0, 1, QStringLiteral("\\s"));
    return escaped;
}

QString DesktopEntryText(const QString& name, const QString& program, const QStringList& arguments,
                         const QString& workingDirectory) {
    // The switch holds no reserved character and goes in unquoted; it stands before the caller's
    // arguments.
    QStringList exec{QuoteExecArgument(program), kStartMinimised};
    for (const QString& argument : arguments)
        exec.append(QuoteExecArgument(argument));
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + EscapeDesktopValue(name) + QLatin1Char('\n');
    // The escape is applied to the whole line after joining, so it also covers the backslashes
    // that quoting added.
    text += QStringLiteral("Exec=") + EscapeDesktopValue(exec.join(QLatin1Char(' '))) +
            QLatin1Char('\n');
    // Without a folder the key is left out altogether, not written with an empty value.
    if (!workingDirectory.isEmpty())
        text += QStringLiteral("Path=") + EscapeDesktopValue(workingDirectory) + QLatin1Char('\n');
    text += QStringLiteral("Icon=") + kIconName + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text;
}
