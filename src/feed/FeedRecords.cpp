/*
 * Makes a text fit for one field, replacing character for character so its length stays.
 */
#include "feed/FeedRecords.h"

QString FeedField(QString text) {
    text.replace(kFeedField, u'｜').replace(kFeedRecord, u'；');
    for (QChar& c : text)
        if (c.unicode() < u' ')
            c = u' ';
    return text;
}
