#include "store/SafeFileName.h"

QString UnsafeFileNameReason(const QString& name) {
    if (name.isEmpty())
        return QStringLiteral("empty name");
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("name \"%1\" names a folder").arg(name);
    for (const QChar c : name) {
        // C0, DEL and C1 controls; the name itself is left out of the text so that the log
        // line stays one line.
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("name holds the control character U+%1")
                .arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return QStringLiteral("name \"%1\" holds a path separator").arg(name);
    return {};
}
