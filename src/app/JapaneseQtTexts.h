#pragma once
// The interface is Japanese whatever the machine's locale, Qt's own texts included: the standard
// buttons of message boxes ("はい", "いいえ") and the file and colour dialogs.
class QCoreApplication;

// Installs Qt's Japanese catalogue (Debian's qt6-translations-l10n) into app, and makes Qt show
// its own dialogs instead of the desktop's, which would speak the desktop's language. A missing
// catalogue is written to the error log and the texts stay English: false then.
bool InstallJapaneseQtTexts(QCoreApplication& app);
