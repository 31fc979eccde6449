#pragma once
// The texts of the web pages in the interface's language, translated once on the interface
// thread when the server is made: the pages' own words by name, for the page templates and, as
// JSON, for their scripts.
#include "language/InterfaceLanguage.h"

#include <QString>
#include <map>

struct TWebTexts {
    QString Language;   // the pages' lang: "ja" or "en"
    QString TimeFormat; // a picture's time, as the interface writes it to the second
    std::map<QString, QString> Words;

    // The word of name; empty for a name that is none.
    QString Word(const QString& name) const;
    // Every word as a JSON object, for a page's script.
    QString WordsJson() const;
};

TWebTexts MakeWebTexts(TLanguage language);
