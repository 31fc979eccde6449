#pragma once
// Reading and writing every setting of the settings file, with the rules that apply to each.
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <QStringList>

// Fills every setting from the file; lastVols gets the cameras of the previous run, empty entries
// dropped. A failure on one key is logged as "TOrvaneraForm.ReadIni" and leaves that key only at
// its default; so is a file that could not be read. A relative Images lies in the settings file's
// folder; the home folder or one above it is refused (logged, the default used). Creates the
// image folder when it is missing. [Retention] values out of range take the nearest bound
// (logged).
// While AgencyBaseGiven, the three addresses are that site's pages and WriteIni leaves the stored
// ones untouched.
void ReadIni(IniFile& ini, TSettings& s, QStringList& lastVols);
// Writes every setting; lastVols is written exactly as given (the main window passes one slot per
// tile position). Failures are logged as "TOrvaneraForm.WriteIni".
void WriteIni(IniFile& ini, const TSettings& s, const QStringList& lastVols);
// The settings dialog's defaults: every setting except SmallBitmapAutoLevels,
// AutoLevelAdjustment, ImageFolder, LastDateTime, the camera lists and [Web], whose tab takes its
// defaults on its own "適用".
void ResetSettingsToDefaults(TSettings& s);

// [Web] alone, as ReadIni reads it: a Port out of range or a Listen other than "local" and "lan"
// is logged and takes the default; Key is unsealed.
void ReadWebIni(const IniFile& ini, TSettings& s);
// [Web] alone, as WriteIni writes it, the key sealed; then the whole file is rewritten at once, so
// that the key a phone holds survives a run that is killed and --web-url finds it. False when
// the file could not be written (logged as "TWebSettings.Store").
bool StoreWebIni(IniFile& ini, const TSettings& s);

// [Basic] Language as stored ("auto" when there is none), read before the windows are made.
QString LanguageSetting(const IniFile& ini);

// The image folder the file names (a relative one beside the file), else the default one;
// creates nothing.
QString ImageFolderSetting(const IniFile& ini);

// Comma lists as stored: each entry followed by a comma; reading drops only the empty text after
// the last comma. A first entry beginning with a blank or a control character is written after
// an empty field, so that the trimming of the value leaves it whole.
QStringList SplitCommaList(const QString& value);
QString JoinCommaList(const QStringList& entries);
// "$" and at least six upper-case hexadecimal digits.
QString ColorToIniText(int color);
