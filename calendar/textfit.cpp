/*
 * Measures rich text laid out as one unwrapped line without margins, and picks the first of
 * several candidates that fits a given width.
 */
#include "calendar/textfit.h"

#include <QFont>
#include <QTextDocument>
#include <QTextOption>

#include <cmath>

int TextFit::width(const QString &richText, const QFont &font)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    document.setHtml(richText);
    return int(std::ceil(document.idealWidth()));
}

int TextFit::firstFitting(const QStringList &candidates, const QFont &font, int room)
{
    for (int i = 0; i < candidates.size(); ++i) {
        if (width(candidates.at(i), font) <= room)
            return i;
    }
    // None fits: the last candidate is the fallback. An empty list gives -1.
    return int(candidates.size()) - 1;
}
