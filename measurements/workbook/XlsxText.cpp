#include "XlsxText.h"

namespace {

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "_xHHHH_" starting at `at`, or a shorter one: some readers also decode
// "_x1_" or "_x004_", so any "_x" with one to four hex digits and "_".
bool EscapeAt(const QString &text, qsizetype at)
{
    if (at + 3 >= text.size() || text.at(at) != u'_' || (text.at(at + 1) != u'x' && text.at(at + 1) != u'X'))
        return false;
    qsizetype digits = 0;
    while (digits < 4 && at + 2 + digits < text.size() && IsHexDigit(text.at(at + 2 + digits)))
        ++digits;
    const qsizetype end = at + 2 + digits;
    return digits > 0 && end < text.size() && text.at(end) == u'_';
}

// XML 1.0 cannot carry these at all; a carriage return it would turn into
// a line feed on reading.
bool NeedsEscape(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n') || c == 0xFFFE || c == 0xFFFF;
}

void AppendEscape(QString &out, char16_t c)
{
    out += QLatin1String("_x") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0') + u'_';
}

} // namespace

QByteArray XlsxText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype n = 0; n < text.size(); ++n) {
        const char16_t c = text.at(n).unicode();
        if (c == u'_' && EscapeAt(text, n))
            AppendEscape(out, c);
        else if (NeedsEscape(c))
            AppendEscape(out, c);
        else if (c == u'&')
            out += QLatin1String("&amp;");
        else if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'"')
            out += QLatin1String("&quot;");
        else
            out += QChar(c);
    }
    return out.toUtf8();
}
