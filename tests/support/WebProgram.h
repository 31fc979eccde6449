#pragma once
// The real program with its web page switched on, run from a temporary folder of its own against
// the agency simulator, offscreen: for the end-to-end tests of the page in plain requests and in
// a real browser.
#include "WebTestClient.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <string>

class TWebProgram {
public:
    // Ends the program with SIGTERM when it still runs.
    ~TWebProgram();

    // Copies the program, writes its Tesmora.ini (cameras in LastVols, the web page on a free
    // port, moreIni after) and starts it against base; then waits until --web-url tells the
    // address with the key the program made. Fails the test when one step fails.
    void Start(const QString& base, const QStringList& cameras, const QByteArray& moreIni = {});
    // Runs this copy of the program with arguments to its end: its exit code, and its standard
    // output and error.
    int Run(const QStringList& arguments, QString* output = nullptr, QString* errors = nullptr);
    // Ends the program as the user's session does; true when it ended well within the time.
    bool Stop();

    QString Folder() const { return FFolder.path(); }
    QString Images() const { return FFolder.filePath(QStringLiteral("Images")); }
    QString ErrorLog() const;
    QString Url() const { return FUrl; }
    std::string Key() const { return FKey; }
    unsigned short Port() const { return FPort; }
    // A GET of target with the key's cookie, read to its end.
    TRawReply Get(const std::string& target) const;
    std::string CookieLine() const { return "Cookie: tesmora_key=" + FKey + "\r\n"; }

private:
    QProcessEnvironment Environment() const;

    QTemporaryDir FFolder;
    QProcess FProcess;
    QString FUrl;
    std::string FKey;
    unsigned short FPort = 0;
};
