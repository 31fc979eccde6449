/*
 * Gathers the words of the web pages in one map, translated to the interface's language.
 * MakeWebTexts fills it from the table of names and Japanese source texts; afterwards Word looks
 * up a single entry and WordsJson gives them all. The texts are plain and must be escaped by
 * whoever puts them into HTML.
 */
#include "web/WebTexts.h"

#include "feed/FeedLine.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The words by name, as the page templates and scripts call them.
struct TWebWord {
    const char* Name;
    const char* Source;
};

// QT_TRANSLATE_NOOP only marks a text for Qt's translation tools and leaves it as it is. Its
// context must stay the same as in the translate call of MakeWebTexts, or no translation is found
// and the Japanese text appears.
constexpr TWebWord kWebWords[] = {
    {"title", QT_TRANSLATE_NOOP("TWebTexts", "火山カメラ")},
    {"connecting", QT_TRANSLATE_NOOP("TWebTexts", "接続中…")},
    {"live", QT_TRANSLATE_NOOP("TWebTexts", "ライブ")},
    {"reconnecting", QT_TRANSLATE_NOOP("TWebTexts", "接続が切れました。再接続しています…")},
    {"enableSound", QT_TRANSLATE_NOOP("TWebTexts", "音を有効にする")},
    {"soundOn", QT_TRANSLATE_NOOP("TWebTexts", "音は有効です")},
    {"stopAlarm", QT_TRANSLATE_NOOP("TWebTexts", "アラームを止める")},
    {"noTiles", QT_TRANSLATE_NOOP("TWebTexts", "表示中のカメラはありません")},
    {"noPicture", QT_TRANSLATE_NOOP("TWebTexts", "画像なし")},
    {"saved", QT_TRANSLATE_NOOP("TWebTexts", "保存画像")},
    {"bulletins", QT_TRANSLATE_NOOP("TWebTexts", "噴火速報・噴火警報")},
    {"noBulletins", QT_TRANSLATE_NOOP("TWebTexts", "まだ情報はありません")},
    {"levels", QT_TRANSLATE_NOOP("TWebTexts", "噴火警戒レベル")},
    {"previousDay", QT_TRANSLATE_NOOP("TWebTexts", "前の日")},
    {"nextDay", QT_TRANSLATE_NOOP("TWebTexts", "次の日")},
    {"play", QT_TRANSLATE_NOOP("TWebTexts", "再生")},
    {"stop", QT_TRANSLATE_NOOP("TWebTexts", "停止")},
    {"loading", QT_TRANSLATE_NOOP("TWebTexts", "読み込み中…")},
    {"noPictures", QT_TRANSLATE_NOOP("TWebTexts", "この日の画像はありません")},
    {"back", QT_TRANSLATE_NOOP("TWebTexts", "ライブ表示に戻る")},
    {"failed", QT_TRANSLATE_NOOP("TWebTexts", "読み込めませんでした")},
};

} // namespace

// Uses find, not [], which would add an empty entry and cannot be called on a const map.
QString TWebTexts::Word(const QString& name) const {
    const auto it = Words.find(name);
    return it == Words.end() ? QString() : it->second;
}

QString TWebTexts::WordsJson() const {
    QJsonObject words;
    for (const auto& [name, text] : Words)
        words.insert(name, text);
    return QString::fromUtf8(QJsonDocument(words).toJson(QJsonDocument::Compact));
}

// language chooses only the lang code; the words follow the translators installed at the time of
// the call, so these must be in place before.
TWebTexts MakeWebTexts(TLanguage language) {
    TWebTexts texts;
    texts.Language = language == TLanguage::English ? QStringLiteral("en") : QStringLiteral("ja");
    texts.TimeFormat = InterfaceSecondFormat();
    for (const TWebWord& word : kWebWords)
        texts.Words[QString::fromLatin1(word.Name)] =
            QCoreApplication::translate("TWebTexts", word.Source);
    // Taken from WithdrawnMark rather than the table, so the pages use the same mark as its other
    // callers.
    texts.Words[QStringLiteral("withdrawn")] = WithdrawnMark();
    return texts;
}
