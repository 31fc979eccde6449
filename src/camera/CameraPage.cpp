/*
 * Picks the camera pictures out of a page's text: each line is tested for the array prefix, cut
 * down to its file name and kept only with the right extension.
 */
#include "camera/CameraPage.h"

#include "common/TextHelpers.h"

std::optional<QString> PictureLineName(const QString& line) {
    if (!line.startsWith(QLatin1String("file_array["), Qt::CaseInsensitive))
        return std::nullopt;
    QString rest = line;
    QString head;
    CutText(rest, QStringLiteral("gazo/"), head);
    QString name;
    CutText(rest, QStringLiteral("\";"), name);
    return name;
}

bool HasJpgExtension(const QString& name) {
    // The comparison is case-sensitive and uses the last dot: "a.jpg" passes, "a.JPG" and
    // "a.jpg.png" do not.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).mid(dot) == QLatin1String(".jpg");
}

QStringList CameraPagePictureNames(const QStringList& lines) {
    QStringList names;
    for (const QString& line : lines) {
        const std::optional<QString> name = PictureLineName(line);
        if (name && HasJpgExtension(*name))
            names.append(*name);
    }
    return names;
}
