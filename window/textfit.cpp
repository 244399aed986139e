#include "window/textfit.h"

#include "gadget/richtextcache.h"

int TextFit::width(const QString &richText, const QFont &font)
{
    // As wide as a label lays it out; fitted again at every resize, so kept.
    return RichTextCache::textSize(richText, font).width();
}

int TextFit::firstFitting(const QStringList &candidates, const QFont &font, int room)
{
    for (int i = 0; i < candidates.size(); ++i) {
        if (width(candidates.at(i), font) <= room)
            return i;
    }
    return int(candidates.size()) - 1;
}
