#include "IniDocument.h"

#include <QStringDecoder>

#include <stdexcept>

namespace {

const QByteArray Utf8ByteOrderMark("\xEF\xBB\xBF");

QString decode(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    // An editor's Latin-1 comment ("; Größe") is no valid UTF-8.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool hasOuterBlanks(const QString &text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}

} // namespace

TIniDocument::TIniDocument(const QByteArray &bytes)
{
    QByteArray rest = bytes;
    if (rest.startsWith(Utf8ByteOrderMark)) {
        FByteOrderMark = Utf8ByteOrderMark;
        rest.remove(0, Utf8ByteOrderMark.size());
    }
    qsizetype from = 0;
    bool lineEndKnown = false;
    while (from < rest.size()) {
        const qsizetype newline = rest.indexOf('\n', from);
        if (newline < 0) {
            FLines.append(Parse(rest.mid(from), {}));
            break;
        }
        const bool crlf = newline > from && rest.at(newline - 1) == '\r';
        const qsizetype textEnd = crlf ? newline - 1 : newline;
        FLines.append(Parse(rest.mid(from, textEnd - from), crlf ? QByteArray("\r\n") : QByteArray("\n")));
        if (!lineEndKnown) {
            FLineEnd = FLines.last().end;
            lineEndKnown = true;
        }
        from = newline + 1;
    }
}

TIniDocument::TLine TIniDocument::Parse(QByteArray text, QByteArray end)
{
    TLine line;
    line.text = std::move(text);
    line.end = std::move(end);
    const QString decoded = decode(line.text);
    const QString trimmed = decoded.trimmed();
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return line;
    // "[Name]", and whatever follows the bracket (a comment) does not count.
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        if (close > 0) {
            line.kind = TKind::Section;
            line.name = trimmed.mid(1, close - 1).trimmed();
        }
        return line;
    }
    const qsizetype eq = decoded.indexOf(u'=');
    if (eq > 0) {
        line.kind = TKind::Key;
        line.name = decoded.left(eq).trimmed();
        line.value = decoded.mid(eq + 1).trimmed();
    }
    return line;
}

QByteArray TIniDocument::Bytes() const
{
    QByteArray bytes = FByteOrderMark;
    for (const TLine &line : FLines)
        bytes += line.text + line.end;
    return bytes;
}

qsizetype TIniDocument::SectionLine(const QString &section) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i)
        if (FLines.at(i).kind == TKind::Section && sameName(FLines.at(i).name, section))
            return i;
    return -1;
}

qsizetype TIniDocument::SectionEnd(qsizetype sectionLine) const
{
    qsizetype i = sectionLine + 1;
    while (i < FLines.size() && FLines.at(i).kind != TKind::Section)
        ++i;
    return i;
}

qsizetype TIniDocument::KeyLine(qsizetype sectionLine, const QString &key) const
{
    const qsizetype end = SectionEnd(sectionLine);
    for (qsizetype i = sectionLine + 1; i < end; ++i)
        if (FLines.at(i).kind == TKind::Key && sameName(FLines.at(i).name, key))
            return i;
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString &section, const QString &key) const
{
    const qsizetype sectionLine = SectionLine(section);
    if (sectionLine < 0)
        return std::nullopt;
    const qsizetype line = KeyLine(sectionLine, key);
    if (line < 0)
        return std::nullopt;
    return FLines.at(line).value;
}

void TIniDocument::Insert(qsizetype at, const QByteArray &text)
{
    // The line before a new one needs a line end of its own.
    if (at > 0 && FLines.at(at - 1).end.isEmpty())
        FLines[at - 1].end = FLineEnd;
    FLines.insert(at, Parse(text, FLineEnd));
}

void TIniDocument::SetValue(const QString &section, const QString &key, const QString &value)
{
    const auto breaksLine = [](const QString &text) {
        return text.contains(u'\n') || text.contains(u'\r');
    };
    if (breaksLine(section) || breaksLine(key) || breaksLine(value) || section.contains(u']')
        || key.contains(u'=') || key.trimmed().isEmpty() || key.trimmed().startsWith(u';')
        || key.trimmed().startsWith(u'#') || key.trimmed().startsWith(u'[') || hasOuterBlanks(section)
        || hasOuterBlanks(key) || hasOuterBlanks(value))
        throw std::invalid_argument("This name or value cannot be written to an ini file.");

    const QByteArray entry = (key + u'=' + value).toUtf8();
    const qsizetype sectionLine = SectionLine(section);
    if (sectionLine < 0) {
        const bool blankBefore = FLines.isEmpty() || decode(FLines.last().text).trimmed().isEmpty();
        if (!blankBefore)
            Insert(FLines.size(), {}); // a blank line between sections
        Insert(FLines.size(), (u'[' + section + u']').toUtf8());
        Insert(FLines.size(), entry);
        return;
    }
    if (const qsizetype line = KeyLine(sectionLine, key); line >= 0) {
        FLines[line] = Parse(entry, FLines.at(line).end.isEmpty() ? QByteArray() : FLines.at(line).end);
        return;
    }
    // After the section's last entry, before the blank lines that part it from the next.
    qsizetype at = SectionEnd(sectionLine);
    while (at > sectionLine + 1 && decode(FLines.at(at - 1).text).trimmed().isEmpty())
        --at;
    Insert(at, entry);
}
