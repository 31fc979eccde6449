/*
 * Loads and stores the dialog's format and level switch as two settings, with the same key and
 * value constants on both sides so that what is written reads back.
 */
#include "timelapse/TimelapseChoices.h"

#include "settings/IniFile.h"

namespace {
const QString kChoicesSection = QStringLiteral("Timelapse");
const QString kChoicesFormat = QStringLiteral("Format");
const QString kChoicesLevels = QStringLiteral("Levels");
const QString kChoicesGif = QStringLiteral("gif");
const QString kChoicesMp4 = QStringLiteral("mp4");
} // namespace

TTimelapseChoices ReadTimelapseChoices(const IniFile& ini) {
    TTimelapseChoices choices;
    // Only the exact text "gif" changes the default; a missing entry takes the "mp4" fallback and
    // ends up as Mp4.
    if (ini.ReadString(kChoicesSection, kChoicesFormat, kChoicesMp4) == kChoicesGif)
        choices.Format = TTimelapseFormat::Gif;
    choices.Levels = ini.ReadBool(kChoicesSection, kChoicesLevels, false);
    return choices;
}

void WriteTimelapseChoices(IniFile& ini, const TTimelapseChoices& choices) {
    ini.WriteString(kChoicesSection, kChoicesFormat,
                    choices.Format == TTimelapseFormat::Gif ? kChoicesGif : kChoicesMp4);
    ini.WriteBool(kChoicesSection, kChoicesLevels, choices.Levels);
}
