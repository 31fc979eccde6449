/*
 * Turns the web page on through the settings text, starts the run, then polls the program for its
 * address and cuts the key out.
 */
#include "WebStrip.h"

#include "WebTestClient.h"

bool StartWebStrip(TStripRun& run, TStripRunOptions options, TWebStrip& web, QString& error) {
    web.Port = FreeLoopbackPort();
    options.Ini =
        QStringLiteral("[Web]\r\nEnabled=1\r\nPort=%1\r\n").arg(web.Port).toUtf8() + options.Ini;
    // The key's seal lies in the run's folder, not the user's.
    options.Environment << QStringLiteral("XDG_CONFIG_HOME=") + run.Folder() +
                               QStringLiteral("/config");
    if (!run.Start(options, error))
        return false;
    QString url;
    if (!WaitUntil(
            [&] {
                // Command gives an empty string on failure, so empty means ask again.
                url = run.Command({QStringLiteral("--web-url")}).trimmed();
                return !url.isEmpty();
            },
            30000)) {
        error = QStringLiteral("--web-url never told the address");
        return false;
    }
    // An address ending in key=abc gives abc.
    web.Key = url.mid(url.indexOf(QStringLiteral("key=")) + 4).toStdString();
    return true;
}
