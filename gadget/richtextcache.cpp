#include "gadget/richtextcache.h"

#include <QCache>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QStaticText>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextLayout>
#include <QtMath>

namespace {

struct Key
{
    QString markup;
    QFont font;
    int width;
    int alignment;

    bool operator==(const Key &other) const
    {
        return width == other.width && alignment == other.alignment && markup == other.markup &&
               font == other.font;
    }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.markup, key.font, key.width, key.alignment);
}

// A page shows 55 fragments; a few pages' worth stay.
constexpr int capacity = 400;

// What a look (the markup around a fragment's text) makes of digits: their
// font, and the height of its line.
struct Look
{
    QFont font;
    int height;
};

struct Store
{
    QCache<Key, QSize> sizes{capacity};
    QCache<Key, QStaticText> texts{capacity};
    QCache<Key, Look> looks{capacity};
    QCache<Key, QFont> lookFonts{capacity};
};

// The markup around the text of `markup`, with a mark where the text goes,
// when the text is one run between the tags and nothing else in it is text;
// otherwise empty. With `digitsOnly` the run must be ASCII digits (a day or a
// week number); otherwise it may be any text that rich text shows as it
// stands: no entities, and no white space but single spaces between words,
// which the markup would fold or drop.
QString lookAround(const QString &markup, QStringView *text, bool digitsOnly)
{
    const qsizetype close = markup.indexOf(QLatin1Char('>'));
    if (close < 0 || !markup.startsWith(QLatin1Char('<')))
        return {};
    qsizetype start = close + 1;
    // Past the tags in front: the text starts after the last one.
    while (start < markup.size() && markup.at(start) == QLatin1Char('<')) {
        const qsizetype end = markup.indexOf(QLatin1Char('>'), start);
        if (end < 0)
            return {};
        start = end + 1;
    }
    const auto belongs = [digitsOnly](QChar c) {
        if (digitsOnly)
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (c == QLatin1Char('<') || c == QLatin1Char('&') || c == QLatin1Char('>'))
            return false;
        const QChar::Category category = c.category();
        return c == QLatin1Char(' ') ||
               (!c.isSpace() && category != QChar::Other_Control &&
                category != QChar::Other_Format && category != QChar::Separator_Line &&
                category != QChar::Separator_Paragraph);
    };
    qsizetype stop = start;
    while (stop < markup.size() && belongs(markup.at(stop)))
        ++stop;
    if (stop == start || stop == markup.size() || markup.at(stop) != QLatin1Char('<'))
        return {};
    const QStringView run = QStringView(markup).mid(start, stop - start);
    if (run.startsWith(QLatin1Char(' ')) || run.endsWith(QLatin1Char(' ')) ||
        run.contains(QLatin1String("  ")))
        return {};
    // Nothing but tags behind it.
    for (qsizetype i = stop; i < markup.size(); ++i) {
        if (markup.at(i) != QLatin1Char('<'))
            return {};
        i = markup.indexOf(QLatin1Char('>'), i);
        if (i < 0)
            return {};
    }
    *text = run;
    return markup.left(start) + QChar(0xFFFC) + markup.mid(stop);
}

// The document as QLabel sets it up: no margin, no wrap, natural width.
void setUp(QTextDocument &document, const QString &markup, const QFont &font)
{
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setHtml(markup);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::ManualWrap);
    document.setDefaultTextOption(option);
    document.setTextWidth(-1);
}

int users = 0;
Store *store = nullptr;

} // namespace

RichTextCache::Use::Use()
{
    if (users++ == 0)
        store = new Store;
}

RichTextCache::Use::~Use()
{
    if (--users == 0) {
        delete store;
        store = nullptr;
    }
}

QSize RichTextCache::textSize(const QString &markup, const QFont &font)
{
    // Usable without a cache of its own: it lives as long as the call then.
    const Use use;
    const Key key{markup, font, -1, 0};
    if (const QSize *size = store->sizes.object(key))
        return *size;

    QSize result;
    QStringView digits;
    QStringView plain;
    const QString look = lookAround(markup, &digits, true);
    const QString plainLook = look.isEmpty() ? lookAround(markup, &plain, false) : QString();
    if (!look.isEmpty()) {
        // Digits lie on one line in the look's own font, as wide as their
        // advances and as high as that line for any digits: the document is
        // made once per look, not once per number.
        const Key lookKey{look, font, -1, 0};
        Look *found = store->looks.object(lookKey);
        if (!found) {
            QTextDocument document;
            setUp(document, QString(look).replace(QChar(0xFFFC), QLatin1Char('0')), font);
            found = new Look{document.begin().begin().fragment().charFormat().font(),
                             qCeil(document.size().height())};
            store->looks.insert(lookKey, found);
        }
        result = QSize(qCeil(QFontMetricsF(found->font).horizontalAdvance(digits.toString())),
                       found->height);
    } else if (!plainLook.isEmpty()) {
        // Other plain text in a look (a day's name, a caption) is laid out
        // on its own line in the look's font, as the document would lay it
        // out. The look's document is only parsed, for its font: laying it
        // out would load the faces of every size it is asked at.
        const Key lookKey{plainLook, font, -1, 0};
        QFont *lookFont = store->lookFonts.object(lookKey);
        if (!lookFont) {
            QTextDocument document;
            document.setUndoRedoEnabled(false);
            document.setDefaultFont(font);
            document.setHtml(QString(plainLook).replace(QChar(0xFFFC), QLatin1Char('0')));
            lookFont = new QFont(document.begin().begin().fragment().charFormat().font());
            store->lookFonts.insert(lookKey, lookFont);
        }
        QTextLayout layout(plain.toString(), *lookFont);
        QTextOption option;
        option.setWrapMode(QTextOption::ManualWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e6); // one line, whatever its length
        layout.endLayout();
        result = QSize(qCeil(line.naturalTextWidth()), qCeil(line.height()));
    } else {
        QTextDocument document;
        setUp(document, markup, font);
        const QSizeF natural = document.size();
        result = QSize(qCeil(natural.width()), qCeil(natural.height()));
    }
    store->sizes.insert(key, new QSize(result));
    return result;
}

void RichTextCache::draw(QPainter &painter, const QRect &rect, Qt::Alignment alignment,
                         const QString &markup, const QFont &font, const QColor &color)
{
    Q_ASSERT(store);
    const Key key{markup, font, rect.width(), int(alignment)};
    QStaticText *text = store->texts.object(key);
    if (!text) {
        text = new QStaticText(markup);
        text->setTextFormat(Qt::RichText);
        QTextOption option;
        option.setAlignment(alignment);
        option.setWrapMode(QTextOption::ManualWrap);
        text->setTextOption(option);
        text->setTextWidth(rect.width());
        text->prepare(painter.transform(), font);
        store->texts.insert(key, text);
    }
    // Vertical placement as QLabel's: centred or at the bottom, never above
    // the top, then aligned to whole pixels.
    const qreal height = text->size().height();
    qreal offset = 0;
    if (alignment & Qt::AlignVCenter)
        offset = qMax((rect.height() - height) / 2, qreal(0));
    else if (alignment & Qt::AlignBottom)
        offset = qMax(rect.height() - height, qreal(0));
    const QRect area =
        QRectF(rect.x(), rect.y() + offset, rect.width(), rect.height()).toAlignedRect();
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    painter.setClipRect(area, Qt::IntersectClip);
    painter.drawStaticText(area.topLeft(), *text);
    painter.restore();
}

bool RichTextCache::showsMarkup(const QLabel *label)
{
    return Qt::mightBeRichText(label->text()) && !label->hasScaledContents() &&
           !label->wordWrap() && label->margin() == 0 && label->indent() < 0 &&
           label->frameWidth() == 0;
}

QSize RichTextCache::labelSize(const QLabel *label)
{
    label->ensurePolished();
    const QMargins margins = label->contentsMargins();
    return (textSize(label->text(), label->font()) +
            QSize(margins.left() + margins.right(), margins.top() + margins.bottom()))
        .expandedTo(label->minimumSize());
}

void RichTextCache::drawLabel(QLabel *label)
{
    QPainter painter(label);
    draw(painter, label->contentsRect(), label->alignment(), label->text(), label->font(),
         label->palette().color(label->foregroundRole()));
}
